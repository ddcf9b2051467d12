// The loopback driver: the local client and the local server in one process. A connect to "local" pairs two
// connection records; each message sent on one end is appended as a record to the other end's queue, which the
// other end's reads take from the front. Reliable messages go one at a time through the sender's canSend.
//
// Queue records start at multiples of 4: kind (1 reliable, 2 unreliable), length (16 bits), a pad byte, then for
// an unreliable record its 32-bit sequence number, then the message bytes.
#pragma once

#include <span>

#include "net/net.h"

extern ksocket_t* loop_client;
extern ksocket_t* loop_server;
extern bool loop_connect_pending;

int Loop_Init();
int Loop_SearchForHosts(bool xmit);
ksocket_t* Loop_Connect(const char* host, std::span<char> reason);
ksocket_t* Loop_CheckNewConnections();
ksocket_t* Loop_GetAnyMessage();
int Loop_GetMessage(ksocket_t* sock);
int Loop_SendMessage(ksocket_t* sock, sizebuf_t* data);
int Loop_SendUnreliableMessage(ksocket_t* sock, sizebuf_t* data);
bool Loop_CanSendMessage(ksocket_t* sock);
void Loop_Close(ksocket_t* sock);
