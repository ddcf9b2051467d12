/*
 * Reads a server message command by command and applies it to the client. CL_ParseServerMessage
 * takes an opcode, sends fast updates to their own parser and all others to Dispatch, and checks
 * after each command that the message did not run short. Commands carry no length, so a handler
 * has to consume exactly its own bytes, even when it drops the values; otherwise the next opcode
 * is read from the wrong place. Handlers that need a map test HaveWorld, which a server info makes
 * true. Item pickup times are worked out once the whole message is in.
 */
#include "client/server_messages.h"

#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "audio/sound.h"
#include "client/colour_shifts.h"
#include "client/connection.h"
#include "client/effect_messages.h"
#include "client/entity_deltas.h"
#include "client/entity_frames.h"
#include "client/fast_updates.h"
#include "client/hooks.h"
#include "client/player_status.h"
#include "client/server_info.h"
#include "client/sound_messages.h"
#include "client/temp_entities.h"
#include "core/cmd.h"
#include "core/cmd_buffer.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/numbers.h"
#include "core/protocol.h"
#include "effects/classic_particles.h"
#include "render/textures.h"
#include "render/vid_state.h"
#include "scene/client_state.h"
#include "scene/light_styles.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "world/fog.h"
#include "world/player_skins.h"
#include "world/skybox.h"
#include "world/world_cvars.h"

// 1 prints the size of each message, 2 every command with its offset.
cvar_t cl_shownet = {"cl_shownet", "0", CVAR_NONE};

namespace {

constexpr int MAX_STATIC_SOFT = 128;

// The commands that need a map: before a server info has set one up they are read and do nothing.
bool HaveWorld() {
    return cl.worldmodel != nullptr && cl.entities != nullptr;
}

void RequireExtension2(uint32_t bit, const char* name) {
    if (!(cl.extensions2 & bit)) Host_Error("Received %s but extension not active", name);
}

void RequireAnyExtension2(const char* name) {
    if (!cl.extensions2) Host_Error("Received %s but extension not active", name);
}

// A stat index byte that the message lacks stores nothing; the bad-message error follows.
bool ValidStatIndex(int index) {
    if (index >= 0 && index < MAX_CL_STATS) return true;
    Con_DWarning("svc_updatestat: %i is invalid\n", index);
    return false;
}

void SetStat(int index, int value) {
    if (!ValidStatIndex(index)) return;
    CL_SetStat(index, value);
    // The zoom changes the view's geometry, so it has to be computed again.
    if (index == STAT_VIEWZOOM) vid.recalc_refdef = true;
}

void SetStatFloat(int index, float value) {
    if (!ValidStatIndex(index)) return;
    // Stored directly instead of through CL_SetStat, which would overwrite the float with its
    // converted integer and lose the fraction.
    cl.statfloats[index] = value;
    cl.stats[index] = FloatToInt<int32_t>(value);
    if (index == STAT_VIEWZOOM) vid.recalc_refdef = true;
}

void ParseVersion() {
    const int version = MSG_ReadLong();
    if (version != PROTOCOL_BASEKORVA && version != PROTOCOL_OMBR && version != PROTOCOL_TVK)
        Host_Error("Server returned version %i, not %i or %i or %i", version, PROTOCOL_BASEKORVA, PROTOCOL_OMBR,
                   PROTOCOL_TVK);
    cl.protocol = version;
}

void ParseTime() {
    cl.messagetime[1] = cl.messagetime[0];
    cl.messagetime[0] = MSG_ReadFloat();
    if (cl.extensions2 & PEXT2_PREDINFO) MSG_ReadShort();
}

void ParseLightStyle() {
    const int style = MSG_ReadByte();
    if (style >= MAX_LIGHTSTYLES) Host_Error("svc_lightstyle > MAX_LIGHTSTYLES");
    const char* pattern = MSG_ReadString();
    // A negative style comes from a byte the message lacks; nothing is stored and the main loop
    // raises the error.
    if (style < 0) return;
    CL_SetLightStylePattern(&cl_lightstyle[style], pattern);
}

// A scoreboard slot of the message; one outside the server's player count is the command's host error.
playerscore_t& ScoreSlot(const char* command) {
    // The slot byte is read here, so callers take the reference first and read the value after it.
    const int slot = MSG_ReadByte();
    if (slot < 0 || slot >= cl.maxclients || !cl.scores)
        Host_Error("CL_ParseServerMessage: %s > MAX_SCOREBOARD", command);
    return cl.scores[slot];
}

void UpdateColours() {
    playerscore_t& score = ScoreSlot("svc_updatecolors");
    score.colors = MSG_ReadByte();
    const int slot = static_cast<int>(&score - cl.scores);
    // Player entities follow the world's entity 0, so slot 2 is entity 3. Without an entity in use
    // there is no skin to recolour.
    if (gl_nocolors.value != 0 || !cl.entities || slot + 1 >= cl.numentities) return;
    // 0x4D is split into colours 4 and 13.
    if (texmgrtexture_t* skin = R_PlayerSkinTexture(slot, cl.entities[slot + 1].model))
        TexMgr_ReloadImage(skin, (score.colors >> 4) & 15, score.colors & 15);
}

void ParseParticle() {
    vec3_t origin, direction;
    for (int i = 0; i < 3; ++i) origin[i] = MSG_ReadCoord(cl.protocolflags);
    // A signed byte in sixteenths: 8 means 0.5.
    for (int i = 0; i < 3; ++i) direction[i] = MSG_ReadChar() * (1.0f / 16);
    int count = MSG_ReadByte();
    const int colour = MSG_ReadByte();
    // A truncated message must not spawn particles from values it never held.
    if (msg_badread) return;
    // 255 stands for a larger burst than a byte can hold.
    if (count == 255) count = 1024;
    R_RunParticleEffect(origin, direction, colour, count);
}

void ParseSignonStage() {
    const int stage = MSG_ReadByte();
    // Stages only rise: at 2, another 2 or a 1 is an error.
    if (stage <= cls.signon) Host_Error("Received signon %i when at %i", stage, cls.signon);
    cls.signon = stage;
    if (stage == 2) {
        if (cl.numstatics > MAX_STATIC_SOFT)
            Con_DWarning("%i static entities exceeds standard limit of %i.\n", cl.numstatics, MAX_STATIC_SOFT);
        CL_WarnAboutEfrags();
    }
    CL_SignonReply();
}

// The hook receives a local copy of at most 1023 characters that lives only during the call.
void CenterPrint(const char* text) {
    char kept[1024];
    std::snprintf(kept, sizeof kept, "%s", text);
    client_hooks.CenterPrint(kept);
}

// Kind is 1 for an intermission, 2 for a finale and 3 for a cutscene. Callers read the text before
// the test below, so the message stays in step without a map.
void Intermission(int kind, const char* text) {
    if (!HaveWorld()) return;
    cl.intermission = kind;
    cl.intermissiontime = FloatToInt<int32_t>(cl.time);
    vid.recalc_refdef = true;
    if (text) CenterPrint(text);
    if (cl.viewentity >= 0 && cl.viewentity < cl.numentities) {
        cliententity_t& view = cl.entities[cl.viewentity];
        // Takes the received angles at once, without waiting for interpolation.
        view.angles = view.netangles[0];
    }
}

void PlayTrack() {
    cl.cdtrack = MSG_ReadByte();
    cl.looptrack = MSG_ReadByte();
    const bool demo = cls.playingdemo || cls.recordingdemo;
    // A forced track replaces the server's only while a demo plays or records; -1 means none is
    // forced.
    BGM_PlayTrack(demo && cls.forcedcdtrack != -1 ? cls.forcedcdtrack : cl.cdtrack);
}

// The payload is not read here; that is left to the script function.
void ParseScriptEvent() {
    if (!(cl.extensions1 & PEXT1_CSKC)) Host_Error("Received svcbru_cgamepacket but extension not active");
    if (!cl.cskc.entry.CSKC_Parse_Event) Host_Error("CSKC_Parse_Event: Missing or incompatible CSKC\n");
    // Makes the client's script instance the active one while the program runs, so it has to stay
    // in scope until the end of the function.
    ActiveKCVM active(&cl.cskc);
    PR_ExecuteProgram(cl.cskc.entry.CSKC_Parse_Event);
}

// Adds to the view angles where svc_setangle replaces them. A short of 16384 is a quarter turn, 90
// degrees.
void ParseAngleDelta() {
    for (int i = 0; i < 3; ++i) {
        if (cl.protocolflags & PROTOFLAG_FLOATANGLE)
            cl.viewangles[i] += MSG_ReadFloat();
        else
            cl.viewangles[i] += MSG_ReadShort() * (360.0f / 65536.0f);
    }
}

void ParseBaselineDelta() {
    RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcbru_spawnbaseline2");
    cliententity_t* entity = CL_EntityNum(MSG_ReadEntity(cl.extensions2));
    // The delta is taken against the null state, so the baseline does not depend on what the
    // entity held before.
    CL_ReadEntityDelta(0, &entity->baseline, &nullentitystate, nullentitystate, cl.extensions2, cl.protocolflags);
}

void Illegible(int opcode, int previous) {
    Host_Error("Illegible server message %s, previous was %s", svc_names[opcode & 127], svc_names[previous & 127]);
}

// Entity numbers are read inside the argument, which is evaluated before CL_ParseBaseline reads
// the rest. The last argument picks the encoding: 1, 2 or 6.
void ParseEntityCommand(int opcode) {
    switch (opcode) {
        case svc_spawnstatic: CL_ParseStatic(1); break;
        case svcbru_spawnstatic2:
            RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcbru_spawnstatic2");
            CL_ParseStatic(6);
            break;
        case svc_spawnbaseline: CL_ParseBaseline(CL_EntityNum(MSG_ReadShort()), 1); break;
        case svc_spawnbaseline2_ombr: CL_ParseBaseline(CL_EntityNum(MSG_ReadShort()), 2); break;
        case svc_spawnstatic2_ombr: CL_ParseStatic(2); break;
        default: break;
    }
}

// Entities and statics before any server info: read into a scratch entity and dropped.
void SkipEntityCommand(int opcode) {
    static cliententity_t scratch;
    switch (opcode) {
        case svc_spawnstatic: CL_ParseBaseline(&scratch, 1); break;
        case svcbru_spawnstatic2:
            RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcbru_spawnstatic2");
            CL_ParseBaseline(&scratch, 6);
            break;
        case svc_spawnstatic2_ombr: CL_ParseBaseline(&scratch, 2); break;
        default: ParseEntityCommand(opcode); break;
    }
}

void Dispatch(int opcode, int previous) {
    switch (opcode) {
        case svc_nop: break;
        // Host_EndGame does not return, so the case needs no break.
        case svc_disconnect: Host_EndGame("Server disconnected\n");
        case svc_updatestat: {
            // The index gets its own statement because C++ does not fix the order in which
            // function arguments are evaluated; reading both inside the call could swap them. The
            // other stat commands do the same.
            const int index = MSG_ReadByte();
            SetStat(index, MSG_ReadLong());
            break;
        }
        case svc_version: ParseVersion(); break;
        case svc_setview:
            cl.viewentity = MSG_ReadShort();
            // Before a map exists there is no table to check against, so the number is stored as
            // it came.
            if (cl.entities && (cl.viewentity < 0 || cl.viewentity >= cl.maxedicts))
                Host_Error("CL_EntityNum: %i is an invalid number", cl.viewentity);
            break;
        case svc_sound: CL_ParseStartSoundPacket(); break;
        case svc_time: ParseTime(); break;
        case svc_print: Con_Printf("%s", MSG_ReadString()); break;
        // Queued in the command buffer and not run here.
        case svc_stufftext: Cbuf_AddText(MSG_ReadString()); break;
        case svc_setangle:
            for (int i = 0; i < 3; ++i) cl.viewangles[i] = MSG_ReadAngle(cl.protocolflags);
            break;
        case svc_serverinfo:
            CL_ParseServerInfo();
            vid.recalc_refdef = true;
            break;
        case svc_lightstyle: ParseLightStyle(); break;
        case svc_updatename: {
            playerscore_t& score = ScoreSlot("svc_updatename");
            std::snprintf(score.name, sizeof score.name, "%s", MSG_ReadString());
            break;
        }
        case svc_updatefrags: {
            playerscore_t& score = ScoreSlot("svc_updatefrags");
            score.frags = MSG_ReadShort();
            break;
        }
        case svc_clientdata: CL_ParseClientdata(); break;
        case svc_stopsound: {
            // The low three bits are the channel and the rest is the entity: 43 is entity 5,
            // channel 3.
            const int value = MSG_ReadShort();
            S_StopSound(value >> 3, value & 7);
            break;
        }
        case svc_updatecolors: UpdateColours(); break;
        case svc_particle: ParseParticle(); break;
        case svc_damage: V_ParseDamage(); break;
        case svc_temp_entity: CL_ParseTEnt(); break;
        case svc_spawnstatic:
        case svcbru_spawnstatic2:
        case svc_spawnbaseline:
        case svc_spawnbaseline2_ombr:
        case svc_spawnstatic2_ombr:
            if (HaveWorld())
                ParseEntityCommand(opcode);
            else
                SkipEntityCommand(opcode);
            break;
        case svc_setpause:
            cl.paused = MSG_ReadByte();
            if (cl.paused)
                BGM_Pause();
            else
                BGM_Resume();
            break;
        case svc_signonnum:
            // Without a map the stage is read and dropped, and no reply goes out.
            if (HaveWorld())
                ParseSignonStage();
            else
                MSG_ReadByte();
            break;
        case svc_centerprint: CenterPrint(MSG_ReadString()); break;
        case svc_killedmonster: CL_SetStat(STAT_KILLEDMONSTERS, cl.stats[STAT_KILLEDMONSTERS] + 1); break;
        case svc_foundsecret: CL_SetStat(STAT_FOUNDSECRETS, cl.stats[STAT_FOUNDSECRETS] + 1); break;
        case svc_spawnstaticsound: CL_ParseStaticSound(1); break;
        case svc_intermission: Intermission(1, nullptr); break;
        case svc_finale: Intermission(2, MSG_ReadString()); break;
        case svc_cdtrack: PlayTrack(); break;
        case svc_sellscreen: Cmd_ExecuteString("help", CMDSRC_LOCAL); break;
        case svc_cutscene: Intermission(3, MSG_ReadString()); break;
        case svc_skybox_ombr: Sky_LoadSkyBox(MSG_ReadString()); break;
        case svc_bf_ombr: Cmd_ExecuteString("bf", CMDSRC_LOCAL); break;
        case svc_fog_ombr: Fog_ParseServerMessage(); break;
        case svc_spawnstaticsound2_ombr: CL_ParseStaticSound(2); break;
        case svcrx_updatestatbyte: {
            RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcrx_updatestatbyte");
            const int index = MSG_ReadByte();
            SetStat(index, MSG_ReadByte());
            break;
        }
        case svc_achievement: Con_DPrintf("Ignoring svc_achievement (%s)\n", MSG_ReadString()); break;
        case svcrx_precache:
            RequireAnyExtension2("svcrx_precache");
            CL_ParsePrecache();
            break;
        case svc_trailparticles:
        case svc_pointparticles:
        case svc_pointparticles1:
            CL_RegisterEffectNames();
            // Only a trail is skipped here; the point effects go on to the normal parser even
            // without a map.
            if (!HaveWorld()) {
                if (opcode == svc_trailparticles) {
                    // The entity table does not exist yet: read the fields for nothing.
                    MSG_ReadShort();
                    MSG_ReadShort();
                    for (int i = 0; i < 6; ++i) MSG_ReadCoord(cl.protocolflags);
                    break;
                }
            }
            CL_ParseParticleEffect(opcode == svc_trailparticles ? -1 : opcode == svc_pointparticles ? 0 : 1);
            break;
        case svcbru_spawnbaseline2:
            if (HaveWorld()) {
                ParseBaselineDelta();
            } else {
                RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcbru_spawnbaseline2");
                entitystate_t scratch;
                // The entity number comes before the delta and has to be consumed too.
                MSG_ReadEntity(cl.extensions2);
                CL_ReadEntityDelta(0, &scratch, &nullentitystate, nullentitystate, cl.extensions2, cl.protocolflags);
            }
            break;
        case svcbru_updatestatstring: {
            RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcbru_updatestatstring");
            const int index = MSG_ReadByte();
            const char* text = MSG_ReadString();
            // Both fields are already read, so a bad index costs only this update.
            if (ValidStatIndex(index)) CL_SetStatString(index, text);
            break;
        }
        case svcbru_updatestatfloat: {
            RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcbru_updatestatfloat");
            const int index = MSG_ReadByte();
            SetStatFloat(index, MSG_ReadFloat());
            break;
        }
        case svcbru_cgamepacket: ParseScriptEvent(); break;
        case svcbru_setangledelta: ParseAngleDelta(); break;
        case svcbru_updateentities:
            RequireExtension2(PEXT2_REPLACEMENTDELTAS, "svcbru_updateentities");
            // Without an entity table these updates end in an error; they are not read into a
            // scratch entity.
            if (!cl.entities) Host_Error("CL_ParseServerMessage: Bad server message");
            CL_ParseEntitiesUpdate();
            break;
        // The command before is named too, because a handler that read too much or too little
        // shows up only at the next opcode.
        default: Illegible(opcode, previous);
    }
}

void NoteItemTimes() {
    const int items = cl.stats[STAT_ITEMS];
    if (cl.items == items) return;
    // Only bits that turn on are stamped: going from binary 0011 to 0110 stamps bit 2 alone. The
    // unsigned casts let bit 31 be tested like the others.
    for (int bit = 0; bit < 32; ++bit) {
        const uint32_t mask = 1u << bit;
        if ((static_cast<uint32_t>(items) & mask) && !(static_cast<uint32_t>(cl.items) & mask))
            cl.itemtimes[bit] = static_cast<float>(cl.time);
    }
    cl.items = items;
}

}  // namespace

void CL_InitServerMessages() {
    Cvar_RegisterVariable(&cl_shownet);
}

void CL_ParseServerMessage() {
    if (cl_shownet.value == 1) {
        Con_Printf("%i ", net_message.cursize);
    } else if (cl_shownet.value == 2) {
        Con_Printf("------------------\n");
    }
    MSG_BeginReading();
    // Without that extension the ground flag holds only if this message's client data sets it
    // again.
    if (!(cl.extensions2 & PEXT2_PREDINFO)) cl.onground = 0;
    int previous = 0;

    while (msg_readcount < net_message.cursize) {
        const int offset = msg_readcount;
        const int opcode = MSG_ReadByte();
        // The top bit marks a fast entity update and the low seven bits are handed to its parser:
        // 0x83 passes 3 on. These updates leave previous alone.
        if (opcode & 0x80) {
            if (cl_shownet.value == 2) Con_Printf("%3i:%s\n", offset, "fast update");
            if (!cl.entities) Host_Error("CL_ParseServerMessage: Bad server message");
            CL_ParseFastUpdate(opcode & 0x7F);
        } else {
            if (cl_shownet.value == 2) Con_Printf("%3i:%s\n", offset, svc_names[opcode]);
            Dispatch(opcode, previous);
            previous = opcode;
        }
        // Tested after each command, so one that ran past the end is not followed by another.
        if (msg_badread) Host_Error("CL_ParseServerMessage: Bad server message");
    }
    if (cl_shownet.value == 2) Con_Printf("%3i:%s\n", msg_readcount, "END OF MESSAGE");
    // Runs after the loop, so several item changes within one message count as one change.
    NoteItemTimes();
}
