/*
 * Runs the client's connection code against a server end played by the test. The first test signs
 * on over the local loopback under several protocols and inspects the bytes the client sends, up
 * to its first move. The second answers a real UDP connect request with a refusal from a helper
 * thread. Both start from ClientFixture and set the client to disconnected before the network
 * starts.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "client/connection.h"
#include "client/frame.h"
#include "client/hooks.h"
#include "client/server_messages.h"
#include "client_fixture.h"
#include "core/command_line.h"
#include "core/errors.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/message.h"
#include "core/protocol.h"
#include "net/net.h"
#include "scene/client_state.h"

namespace {

// The far end of the client's loopback connection, played by the test.
struct LocalServer {
    LocalServer() {
        argv = {"halvern", "-nolan"};
        // The command line must be in place before the network starts, because its options steer
        // the start-up.
        COM_InitCommandLine(static_cast<int>(argv.size()), argv.data());
        cls.state = CONNSTATE_DISCONNECTED;
        NET_Init();
        // The network's buffers stay when a map releases the hunk.
        host_hunklevel = Hunk_LowMark();
        CL_EstablishConnection("local");
        // Connecting leaves a pending local connection, which the server side picks up here; the
        // order cannot be swapped.
        sock = NET_CheckNewConnections();
    }
    ~LocalServer() { NET_Shutdown(); }

    void SendReliable(const Wire& message) {
        // The buffer needs a writable pointer, so the constant message is copied first.
        Bytes bytes = message.bytes;
        sizebuf_t buf = {false, false, bytes.data(), static_cast<int32_t>(bytes.size()),
                         static_cast<int32_t>(bytes.size())};
        ASSERT_EQ(NET_SendMessage(sock, &buf), 1);
    }
    void SendUnreliable(const Wire& message) {
        Bytes bytes = message.bytes;
        sizebuf_t buf = {false, false, bytes.data(), static_cast<int32_t>(bytes.size()),
                         static_cast<int32_t>(bytes.size())};
        ASSERT_EQ(NET_SendUnreliableMessage(sock, &buf), 1);
    }
    // Everything the client sent since the last call, reliable and unreliable alike, in arrival order.
    std::vector<Bytes> Received() {
        std::vector<Bytes> messages;
        // The messages are copied out because the next read reuses the shared net_message buffer.
        while (NET_GetMessage(sock) > 0)
            messages.emplace_back(net_message.data, net_message.data + net_message.cursize);
        return messages;
    }

    std::vector<const char*> argv;
    ksocket_t* sock = nullptr;
};

// One client frame: the tick's move, then the server's messages.
void Frame() {
    host_frametime = 1.0 / 72;
    // Sending comes before reading, so a reply to a message read in this frame leaves in the next
    // one. That is why the test often runs two frames per step.
    CL_SendCmd();
    CL_ReadFromServer();
}

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Connection, ALocalClientSignsOnAndSendsItsMoves) {
    // The move record is 19 bytes, or 21 when it carries a two-byte sequence number.
    const struct {
        int protocol;
        uint32_t flags, extensions2;
        size_t moverecord;
        bool sequenced;
    } cases[] = {
        {999, 0x02, PEXT2_REPLACEMENTDELTAS | PEXT2_PREDINFO, 21, true},
        {999, 0x02, 0, 19, false},
        {666, 0, 0, 19, false},
        {15, 0, 0, 19, false},
    };
    ClientFixture client;
    for (const auto& c : cases) {
        LocalServer server;
        ASSERT_NE(server.sock, nullptr);
        Frame();
        // Before the server has sent anything, the client's first frame sends a lone no-op.
        EXPECT_EQ(server.Received(), std::vector<Bytes>{{CLC_NOP}});

        // The server info and the first sign-on step travel in one reliable message.
        server.SendReliable(ClientFixture::ServerInfo(c.protocol, c.flags, c.extensions2).Add(Wire().B(25).B(1)));
        Frame();
        EXPECT_EQ(cls.signon, 1);
        cl.sendprespawn = 0;
        Frame();
        std::vector<Bytes> replies = server.Received();
        ASSERT_FALSE(replies.empty());
        // The explicit length keeps the final zero byte, which a plain string literal would lose
        // on conversion.
        EXPECT_EQ(Text(replies.back()), std::string("\x04name \"player\"\n\0", 16));

        server.SendReliable(Wire().B(25).B(2));
        Frame();
        Frame();
        replies = server.Received();
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(Text(replies.back()), std::string("\x04spawn \0", 8));
        server.SendReliable(Wire().B(25).B(3));
        Frame();
        Frame();
        replies = server.Received();
        ASSERT_FALSE(replies.empty());
        // The literal is split because b and e are hexadecimal digits and would otherwise be read
        // as part of the \x04 escape.
        EXPECT_EQ(Text(replies.back()), std::string("\x04"
                                                    "begin\0",
                                                    7));
        EXPECT_EQ(cls.signon, 3);

        // The first entity update completes the sign-on: a reset-all frame, or a fast update.
        if (c.extensions2)
            server.SendUnreliable(Wire().B(7).F(1).S(0).B(86).S(0).F(1).S(0x8000).S(0));
        else
            server.SendUnreliable(Wire().B(7).F(1).B(0x80).B(1));
        Frame();
        EXPECT_EQ(cls.signon, 4);

        // The first two moves of a map are not sent; the third is, with sequence 2.
        std::vector<Bytes> moves;
        for (int i = 0; i < 3; ++i) {
            Frame();
            for (const Bytes& message : server.Received()) moves.push_back(message);
        }
        ASSERT_FALSE(moves.empty());
        const Bytes& last = moves.back();
        ASSERT_GE(last.size(), c.moverecord);
        // The record is located from the end of the message, so anything sent ahead of it does not
        // matter.
        const size_t at = last.size() - c.moverecord;
        EXPECT_EQ(last[at], CLC_MOVE);
        if (c.sequenced) {
            // The sequence is stored low byte first. Moves are numbered from 0, so the third
            // carries 2 while the count stands at 3.
            EXPECT_EQ(last[at + 1] | last[at + 2] << 8, 2);
        }
        EXPECT_EQ(cl.movecount, 3);
        // The same client serves every case, so it must be disconnected before the next server is
        // set up.
        CL_Disconnect();
        EXPECT_EQ(cls.state, CONNSTATE_DISCONNECTED);
    }
}

TEST(Connection, AServersRefusalReachesTheMenusBeforeTheError) {
    // A server on the loopback interface that refuses the first connect request it gets.
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero, so the system picks a free one; getsockname below reads it back.
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::thread refuser([server] {
        for (;;) {
            uint8_t request[1500];
            sockaddr_in from = {};
            socklen_t fromlength = sizeof from;
            const ssize_t size =
                recvfrom(server, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromlength);
            // Packets that are too short or of another kind are skipped, and the loop waits for
            // the next.
            if (size < 5 || request[0] != 0x80 || request[4] != 0x01) continue;
            // The fourth byte is the packet length: 4 bytes of header, 1 of reply code and 7 of
            // text make 12. The text has no closing zero.
            const uint8_t refusal[] = {0x80, 0x00, 0x00, 0x0C, 0x82, 'N', 'o', ' ', 'r', 'o', 'o', 'm'};
            sendto(server, refusal, sizeof refusal, 0, reinterpret_cast<sockaddr*>(&from), fromlength);
            return;
        }
    });

    ClientFixture client;
    std::vector<const char*> argv = {"halvern", "-port", "0"};
    COM_InitCommandLine(static_cast<int>(argv.size()), argv.data());
    cls.state = CONNSTATE_DISCONNECTED;
    NET_Init();
    static std::string failure;
    // A start value other than the expected reason shows whether the hook ran.
    failure = "not called";
    // The reason is copied into a static string, which outlives the failed call and needs no
    // capture.
    client_hooks.ConnectFailed = [](const char* reason) { failure = reason; };
    const std::string host = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    EXPECT_THROW(CL_EstablishConnection(host.c_str()), HostError);
    // The thread uses the socket, so it must finish before the socket is closed.
    refuser.join();
    close(server);
    NET_Shutdown();
    EXPECT_EQ(failure, "No room");
    EXPECT_EQ(cls.connection, nullptr);
}
