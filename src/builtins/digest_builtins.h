// Small builtins of both instances over text and numbers: random unit-ball vectors, URI escaping, CRC-16 and hex
// digests, and attaching an entity to another.
#pragma once

void PF_randomvec();
void PF_uri_escape();
void PF_uri_unescape();
void PF_crc16();
void PF_digest_hex();
void PF_setattachment();
