/*
 * Builds a one-room map, writes it where the game directory finds it and starts the model table
 * and client on top of the fuzz core; after that, messages can be parsed one by one, with both
 * recoverable exceptions turned into a false result.
 */
#include "fuzz_client.h"

#include "client/client_commands.h"
#include "client/server_messages.h"
#include "core/cvar.h"
#include "core/entity_state.h"
#include "core/errors.h"
#include "core/host_cvars.h"
#include "core/hunk.h"
#include "fuzz_support.h"
#include "kit/map_builder.h"
#include "models/model_table.h"

void Fuzz_StartClient() {
    Fuzz_Start();
    kit::Map map;
    map.textures.push_back(kit::FlatTexture("stone", 16, 16, 7));
    kit::AddRoom(map.world, {-128, -128, 0}, {128, 128, 128}, 16, "stone");
    map.entities.push_back({{{"classname", "info_player_start"}, {"origin", "0 0 24"}}});
    const kit::Bytes bsp = kit::BuildMap(map, kit::MapVariant::v29, "box").bsp;
    Fuzz_WriteFile("ux1/maps/box.bsp", bsp.data(), bsp.size());
    Cvar_RegisterVariable(&developer);
    Cvar_RegisterVariable(&max_edicts);
    Cvar_SetValueQuick(&max_edicts, 600);
    Mod_Init();
    ES_InitNullState();
    CL_Init();
    // Taken last, so that what start-up put on the hunk lies below the mark.
    host_hunklevel = Hunk_LowMark();
}

bool Fuzz_ParseServerMessage() {
    try {
        CL_ParseServerMessage();
    } catch (const HostError&) {
        return false;
    } catch (const HostEndGame&) {
        return false;
    }
    return true;
}
