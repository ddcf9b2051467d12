/*
 * Prints the state of the effect records to the console by walking the linked lists that the
 * effect types hold. The particle report counts every type first, then just the chain of running
 * types, and compares the two sums; the beam report classifies each type's segments. The walks
 * change nothing, but they follow the next links directly, so the lists must not be altered
 * meanwhile.
 */
#include "effects/effect_commands.h"

#include "core/console.h"
#include "effects/effect_pools.h"
#include "effects/effect_types.h"

namespace {

template <typename T>
int Count(const T* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

}  // namespace

void R_PartInfo_f() {
    int allparticles = 0, alldecals = 0;
    Con_DPrintf("Full list of  effects:\n");
    for (int i = 0; i < part_numtypes; ++i) {
        const parttype_t& t = PSys_Type(i);
        const int particles = Count(t.particles), decals = Count(t.decals);
        allparticles += particles;
        alldecals += decals;
        // A type without particles and decals adds nothing to either sum, so it is left out of the
        // list.
        if (particles == 0 && decals == 0) continue;
        Con_DPrintf("Type %s.%s = %i+%i total\n", t.config, t.name, particles, decals);
        if (!(t.runstate & PTS_RUNNING)) Con_DPrintf("Warning: %s.%s NOT RUNNING\n", t.config, t.name);
    }

    Con_Printf("Running effects:\n");
    int running = 0, particles = 0, decals = 0, traces = 0;
    for (const parttype_t* t = part_runningtypes; t; t = t->next_running) {
        ++running;
        Con_Printf("Type %s.%s", t->config, t->name);
        const int p = Count(t->particles), d = Count(t->decals);
        if (p) {
            Con_Printf("\t%i particles", p);
            if (t->cliptype >= 0 || t->stains != 0) {
                Con_Printf("(+traceline)");
                // One trace per particle is counted once the type clips or stains: 30 such
                // particles add 30, even when both settings apply.
                traces += p;
            }
        }
        if (d) Con_Printf("%s%i decals", p ? ", " : "\t", d);
        Con_Printf("\n");
        particles += p;
        decals += d;
    }
    Con_Printf("End of list\n");
    Con_DPrintf("%i running effects.\n", running);
    Con_Printf("%i particles, %i free, %i traces.\n", particles, PSys_CountFreeParticles(), traces);
    Con_Printf("%i decals, %i free.\n", decals, PSys_CountFreeDecals());
    // The difference is what sits on types outside the running chain: 140 over all types against
    // 100 in the chain prints 40.
    if (allparticles != particles) Con_Printf("%i particles unaccounted for\n", allparticles - particles);
    if (alldecals != decals) Con_Printf("%i decals unaccounted for\n", alldecals - decals);
}

void R_BeamInfo_f() {
    Con_Printf("%i free beams\n", PSys_CountFreeBeamSegs());
    for (int i = 0; i < part_numtypes; ++i) {
        const parttype_t& t = PSys_Type(i);
        if (!t.beams) continue;
        int nullp = 0, dead = 0, last = 0, total = 0;
        for (const partbeamseg_t* seg = t.beams; seg; seg = seg->next) {
            nullp += seg->particle == nullptr;
            dead += (seg->flags & BEAMSEG_DEAD) != 0;
            last += (seg->flags & BEAMSEG_CONTINUES) != 0;
            ++total;
        }
        Con_Printf("Type %i = %i NULL p, %i DEAD, %i LASTSEG, %i total\n", i, nullp, dead, last, total);
    }
}
