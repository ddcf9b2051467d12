// Sound messages: a sound started on an entity's channel, and the looping sounds placed in the map at sign-on.
#pragma once

// Reads one svc_sound message and starts the sound.
void CL_ParseStartSoundPacket();
// Reads one static sound: encoding 1 has a byte sound index, encoding 2 a short.
void CL_ParseStaticSound(int encoding);
