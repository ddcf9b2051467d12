// Loading a compiled program into the active instance, and releasing an instance.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/errors.h"
#include "core/filesystem.h"
#include "vm/edict.h"
#include "vm/interpreter.h"
#include "vm/kcvm.h"
#include "vm/tables.h"
#include "vm/vm_strings.h"

// Turns the bytes of a program file into the arrays, tables and sizes the active instance runs
// from, and tears an instance down again. PR_LoadProgs releases the old program, vets the header,
// then hands the file to LoadChecked, which checks the section bounds, decodes the sections, adds
// the engine's own fields and derives the entity size. The order matters, since the later steps
// rely on what the earlier ones have proved or filled in. Once the instance holds the file
// pointer, a load that stops with an error leaves its pieces there for PR_ReleaseProgs to free.
static_assert(std::is_trivially_copyable_v<kcvm_t>, "owners clear instances with memset");

namespace {

const char* const engine_empty_string = "";

// The refusal texts, keyed by the system-variable CRC a file carries.
struct crcrefusal_t {
    int32_t crc;
    // A printf format with a single %s, which takes the file name.
    const char* message;
};
constexpr crcrefusal_t crc_refusals[] = {
    {14046, "%s - ostrek2 gamecode is not supported\n"},    {26905, "%s - ostrek2 gamecode is not supported\n"},
    {38488, "%s - ostrek2 gamecode is not supported\n"},    {22390, "%s - full cskc is not supported\n"},
    {26940, "%s - prerelease gamecode is not supported\n"}, {32401, "%s - miralune gamecode is not supported\n"},
    {52195, "%s - obsolete cskc is not supported\n"},       {54730, "%s - korvaplex gamecode is not supported\n"},
};

// Serves the loads that may carry on without the program; a fatal load raises an error before
// reaching it. A CRC that is not in the table gets the general text.
void PrintCrcRefusal(const char* filename, int32_t crc) {
    for (const crcrefusal_t& refusal : crc_refusals) {
        if (refusal.crc == crc) {
            Con_Printf(refusal.message, filename);
            return;
        }
    }
    Con_Printf("%s system vars are not supported\n", filename);
}

// Callers count on this not returning, since the code after a failed check uses the values as if
// they had passed. It frees nothing, so the file buffer must already be freed or belong to the
// instance.
[[noreturn]] void Damaged(const char* filename, const char* reason) {
    Host_Error("%s is damaged (%s)", filename, reason);
}

// Fills the header as a run of 32-bit words starting at version, so progsheader_t must hold
// nothing but 32-bit fields in file order. The caller has already checked that the file has
// PROGHEADER_SIZE bytes.
progsheader_t ReadHeader(ByteReader& reader) {
    progsheader_t h;
    int32_t* words = &h.version;
    for (int i = 0; i < PROGHEADER_SIZE / 4; ++i) words[i] = reader.I32();
    return h;
}

// The 64-bit arithmetic keeps a large 32-bit count from wrapping round to a small end. Ten records
// of 8 bytes at offset 60 end at 140, which fits a file of 140 bytes but not one of 139. An empty
// section may start right at the end of the file.
bool SectionFits(int64_t offset, int64_t count, int64_t record_size, int64_t file_size) {
    return offset >= 0 && count >= 0 && offset + count * record_size <= file_size;
}

// The record sizes are those in the file and must match what ReadSections consumes: four 16-bit
// words for a statement, 2 + 2 + 4 bytes for a definition, seven 32-bit words plus the parm_size
// bytes for a function.
void CheckSections(const char* filename, const progsheader_t& h, int64_t size) {
    if (!SectionFits(h.ofs_statements, h.numstatements, 8, size)) Damaged(filename, "statements outside the file");
    if (!SectionFits(h.ofs_globaldefs, h.numglobaldefs, 8, size)) Damaged(filename, "globals outside the file");
    if (!SectionFits(h.ofs_fielddefs, h.numfielddefs, 8, size)) Damaged(filename, "fields outside the file");
    if (!SectionFits(h.ofs_functions, h.numfunctions, 36, size)) Damaged(filename, "functions outside the file");
    if (!SectionFits(h.ofs_globals, h.numglobals, 4, size)) Damaged(filename, "global values outside the file");
    if (!SectionFits(h.ofs_strings, h.stringssize, 1, size)) Damaged(filename, "strings outside the file");
    // PR_GetString answers an offset past the block with the string at offset 0, so the block
    // needs at least one byte.
    if (h.stringssize <= 0) Damaged(filename, "empty string block");
    if (h.numglobals < NUM_SYSTEM_GLOBALS) Damaged(filename, "too few globals");
    if (h.entityfields < NUM_SYSTEM_FIELDS) Damaged(filename, "too few fields");
}

template <typename T>
T* AllocArray(int64_t count) {
    // An empty section still gets one element, because calloc may return null for zero bytes and
    // that would look like running out of memory. The memory is zeroed and must go back through
    // std::free, as PR_ReleaseProgs does.
    T* array = static_cast<T*>(std::calloc(count > 0 ? count : 1, sizeof(T)));
    if (!array) Sys_Error("PR_LoadProgs: out of memory");
    return array;
}

// The reads are separate statements because their order is the layout of the record in the file.
progsdef_t ReadDef(ByteReader& reader) {
    progsdef_t def;
    def.type = reader.U16();
    def.ofs = reader.U16();
    def.s_name = reader.I32();
    return def;
}

// Decodes the sections into arrays the instance owns; Seek lets them lie in the file in any order.
// A count and its array are stored in the instance as they are made, so an error halfway leaves
// nothing that PR_ReleaseProgs cannot find.
void ReadSections(kcvm_t* vm, const char* filename, std::span<const uint8_t> file) {
    const progsheader_t& h = vm->header;
    ByteReader reader(file);

    vm->numstatements = h.numstatements;
    vm->statements = AllocArray<progsstatement_t>(h.numstatements);
    reader.Seek(h.ofs_statements);
    for (int i = 0; i < h.numstatements; ++i) {
        progsstatement_t& st = vm->statements[i];
        st.op = reader.U16();
        st.a = reader.U16();
        st.b = reader.U16();
        st.c = reader.U16();
    }

    vm->numfunctions = h.numfunctions;
    vm->functions = AllocArray<progsfunction_t>(h.numfunctions);
    reader.Seek(h.ofs_functions);
    for (int i = 0; i < h.numfunctions; ++i) {
        progsfunction_t& f = vm->functions[i];
        f.first_statement = reader.I32();
        f.parm_start = reader.I32();
        f.locals = reader.I32();
        reader.I32();  // the stored profile count; counting starts from zero
        f.profile = 0;
        f.s_name = reader.I32();
        f.s_file = reader.I32();
        f.numparms = reader.I32();
        for (uint8_t& size : f.parm_size) size = reader.U8();
    }

    vm->numglobaldefs = h.numglobaldefs;
    vm->globaldefs = AllocArray<progsdef_t>(h.numglobaldefs);
    reader.Seek(h.ofs_globaldefs);
    for (int i = 0; i < h.numglobaldefs; ++i) vm->globaldefs[i] = ReadDef(reader);

    vm->numfielddefs = h.numfielddefs;
    vm->fielddefs = AllocArray<progsdef_t>(h.numfielddefs);
    reader.Seek(h.ofs_fielddefs);
    for (int i = 0; i < h.numfielddefs; ++i) {
        vm->fielddefs[i] = ReadDef(reader);
        // Later code can use a field's type without masking the flag off, as CheckDefinitions does
        // for fields but not for globals.
        if (vm->fielddefs[i].type & DEF_SAVEGLOBAL) Host_Error("PR_LoadProgs: pr_fielddefs[i].type & DEF_SAVEGLOBAL");
    }

    vm->numglobals = h.numglobals;
    // The two extra zeroed slots keep a three-slot read that starts at the last global inside the
    // allocation. They are not counted in numglobals, and the widening keeps the sum from
    // overflowing.
    vm->globals = AllocArray<kcvalue_t>(static_cast<int64_t>(h.numglobals) + 2);
    pr_globals = vm->globals;
    reader.Seek(h.ofs_globals);
    for (int i = 0; i < h.numglobals; ++i) vm->globals[i].u = reader.U32();

    if (reader.bad) Damaged(filename, "cut short");
}

// Must run before PR_AppendEngineFields, which takes the slots from entityfields up as unused.
// With 100 globals, a definition three slots wide may start at 97 but not at 98, where it would
// end at 101. Void definitions are passed over, so their offsets prove nothing.
void CheckDefinitions(const kcvm_t* vm, const char* filename) {
    for (int i = 0; i < vm->numglobaldefs; ++i) {
        const progsdef_t& def = vm->globaldefs[i];
        const int type = def.type & ~DEF_SAVEGLOBAL;
        if (type != EV_VOID && def.ofs + TypeWidth(type) > vm->numglobals)
            Damaged(filename, "a global definition lies outside the globals");
    }
    for (int i = 0; i < vm->numfielddefs; ++i) {
        const progsdef_t& def = vm->fielddefs[i];
        if (def.type != EV_VOID && def.ofs + TypeWidth(def.type) > vm->entityfields)
            Damaged(filename, "a field definition lies outside the fields");
    }
}

// Scans the definitions one by one because the name tables are built later, once the appended
// fields are in. The first match wins, and -1 means the program has no such field.
int FindFieldSlot(const kcvm_t* vm, const char* name) {
    for (int i = 0; i < vm->numfielddefs; ++i)
        if (std::strcmp(PR_GetString(vm->fielddefs[i].s_name), name) == 0) return vm->fielddefs[i].ofs;
    return -1;
}

struct enginefield_t {
    const char* name;
    uint16_t type;
};
// The order here sets the slots: fields the program lacks are numbered one after another as they
// are listed.
constexpr enginefield_t appended_fields[] = {
    {"alpha", EV_FLOAT},       {"scale", EV_FLOAT},     {"emiteffectnum", EV_FLOAT}, {"traileffectnum", EV_FLOAT},
    {"tag_entity", EV_ENTITY}, {"tag_index", EV_FLOAT}, {"modelflags", EV_FLOAT},    {"colormod", EV_VECTOR},
};

// Gives the program every field the engine writes, after its own last field.
void PR_AppendEngineFields(kcvm_t* vm) {
    const int old_fields = vm->entityfields;
    int next = old_fields;
    int count = vm->numfielddefs;
    int slots[std::size(appended_fields)];
    // First pass: settle the slots and count the new definitions. A vector takes three slots but
    // four definitions, one for itself and one for each component. If a program with 105 fields
    // declares only alpha, scale gets slot 105, modelflags 110 and colormod 111 to 113, so next
    // ends at 114 and count has grown by 10.
    for (size_t i = 0; i < std::size(appended_fields); ++i) {
        slots[i] = FindFieldSlot(vm, appended_fields[i].name);
        if (slots[i] >= 0) continue;
        const bool vector = appended_fields[i].type == EV_VECTOR;
        slots[i] = next;
        next += vector ? 3 : 1;
        count += vector ? 4 : 1;
    }
    if (count == vm->numfielddefs) return;

    // The array from the file has no spare room, so a larger one replaces it. Pointers into the
    // old array are dead from here on, which is harmless only while the lookup tables are still
    // unbuilt.
    progsdef_t* defs = AllocArray<progsdef_t>(count);
    std::memcpy(defs, vm->fielddefs, sizeof(progsdef_t) * vm->numfielddefs);
    std::free(vm->fielddefs);
    vm->fielddefs = defs;
    int n = vm->numfielddefs;
    for (size_t i = 0; i < std::size(appended_fields); ++i) {
        // A slot below old_fields comes from a definition the program already has, and the memcpy
        // has carried that over.
        if (slots[i] < old_fields || slots[i] >= next) continue;
        const enginefield_t& field = appended_fields[i];
        defs[n++] = {field.type, static_cast<uint16_t>(slots[i]), ED_AllocLevelString(field.name)};
        if (field.type != EV_VECTOR) continue;
        for (int c = 0; c < 3; ++c) {
            char name[64];
            // With colormod at 111, this adds colormod_x at 111, colormod_y at 112 and colormod_z
            // at 113.
            std::snprintf(name, sizeof name, "%s_%c", field.name, "xyz"[c]);
            defs[n++] = {EV_FLOAT, static_cast<uint16_t>(slots[i] + c), ED_AllocLevelString(name)};
        }
    }
    vm->numfielddefs = count;
    vm->entityfields = next;
}

// Caches the slots of fields the engine uses, so that they need no lookup by name later. It goes
// through ED_LookupFieldDef and so has to follow PR_BuildLookups.
void FindEngineFields(kcvm_t* vm) {
    struct known_t {
        const char* name;
        // A pointer to member, so that one loop can fill differently named members of vm->fields.
        int32_t kcenginefields_t::*slot;
        int width;
    };
    static constexpr known_t known[] = {
        {"alpha", &kcenginefields_t::alpha, 1},
        {"scale", &kcenginefields_t::scale, 1},
        {"colormod", &kcenginefields_t::colormod, 3},
        {"tag_entity", &kcenginefields_t::tag_entity, 1},
        {"tag_index", &kcenginefields_t::tag_index, 1},
        {"modelflags", &kcenginefields_t::modelflags, 1},
        {"origin", &kcenginefields_t::origin, 3},
        {"angles", &kcenginefields_t::angles, 3},
        {"frame", &kcenginefields_t::frame, 1},
        {"skin", &kcenginefields_t::skin, 1},
        {"customphysics", &kcenginefields_t::customphysics, 1},
        {"gravity", &kcenginefields_t::gravity, 1},
        {"items2", &kcenginefields_t::items2, 1},
        {"movement", &kcenginefields_t::movement, 3},
        {"viewmodelforclient", &kcenginefields_t::viewmodelforclient, 1},
        {"exteriormodeltoclient", &kcenginefields_t::exteriormodeltoclient, 1},
        {"traileffectnum", &kcenginefields_t::traileffectnum, 1},
        {"emiteffectnum", &kcenginefields_t::emiteffectnum, 1},
        {"button3", &kcenginefields_t::button3, 1},
        {"button4", &kcenginefields_t::button4, 1},
        {"button5", &kcenginefields_t::button5, 1},
        {"button6", &kcenginefields_t::button6, 1},
        {"button7", &kcenginefields_t::button7, 1},
        {"button8", &kcenginefields_t::button8, 1},
        {"viewzoom", &kcenginefields_t::viewzoom, 1},
        {"SendEntity", &kcenginefields_t::SendEntity, 1},
        {"SendFlags", &kcenginefields_t::SendFlags, 1},
    };
    for (const known_t& field : known) {
        const progsdef_t* def = ED_LookupFieldDef(field.name);
        // A field the engine reads wider than the program declared it (colormod as a float) counts as absent.
        const bool fits = def && def->ofs + field.width <= vm->entityfields;
        // Absence is -1 because 0 is a valid slot.
        vm->fields.*field.slot = fits ? def->ofs : -1;
    }
}

// Replaces division by a multiplication and a right shift, exact for dividends below 2^31. For a
// divisor of 24, log2 is 5, the shift 36 and the multiplier 2^36 / 24 rounded up, 2863311531; 48
// times that, shifted right by 36, gives 2. As log2 is rounded up, the multiplier stays within 32
// bits. The divisor must not be zero.
edictdivider_t MakeDivider(uint32_t divisor) {
    int32_t log2 = 0;
    while ((uint64_t{1} << log2) < divisor) ++log2;
    const int32_t shift = 31 + log2;
    return {((uint64_t{1} << shift) + divisor - 1) / divisor, shift};
}

// Expects vm to be the active instance, since PR_GetString and the lookup builders work on that
// one. The string block and entityfields are set first because the definition check and the field
// search read them.
void LoadChecked(kcvm_t* vm, const char* filename, std::span<const uint8_t> file) {
    CheckSections(filename, vm->header, static_cast<int64_t>(file.size()));
    // Points into the file buffer instead of a copy, so progs has to live as long as the
    // instance's strings do.
    vm->strings = reinterpret_cast<const char*>(vm->progs) + vm->header.ofs_strings;
    vm->stringssize = vm->header.stringssize;
    vm->entityfields = vm->header.entityfields;
    vm->tables = new kcvmtables_t;
    ReadSections(vm, filename, file);
    CheckDefinitions(vm, filename);
    PR_AppendEngineFields(vm);

    // Rounds up to a multiple of 8: a sum of 420 becomes (420 + 7) & ~7 = 424.
    const int64_t edict_size = (EDICT_HEADER_SIZE + 4 * int64_t{vm->entityfields} + 7) & ~int64_t{7};
    // Entity values are byte offsets held in 32 bits, so the largest permitted array must stay
    // below 2^31 bytes. That is also the range in which the divider is exact.
    if (edict_size * MAX_EDICTS_LIMIT >= (int64_t{1} << 31)) Damaged(filename, "entities too large");
    vm->edict_size = static_cast<int32_t>(edict_size);
    vm->divider = MakeDivider(static_cast<uint32_t>(edict_size));

    // The lookups come after the appended fields, which they have to include, and before
    // FindEngineFields, which searches them.
    PR_BuildLookups();
    FindEngineFields(vm);
    PR_PrepareCode();
}

// The vm's own builtin for slots the owner's table does not fill, until extensions are bound.
void UnboundBuiltin() {
    // Works back from the running call statement: its operand a is the global that holds the
    // function number. A builtin stores its number negated in first_statement, so -79 is reported
    // as #79; the unsigned subtraction is defined for any value.
    kcvm_t* vm = pr_current_vm;
    const progsstatement_t& call = vm->statements[vm->xstatement];
    const uint32_t fnum = vm->globals[call.a].u;
    const progsfunction_t& f = vm->functions[fnum];
    PR_RaiseError("unimplemented builtin #%u - %s", 0u - static_cast<uint32_t>(f.first_statement),
                  PR_GetString(f.s_name));
}

}  // namespace

// Returns 1 once the program is ready, and 0 if the file is missing or, with fatal unset, has the
// wrong version or header CRC. Damage to the file raises an error whatever fatal says.
int PR_LoadProgs(const char* filename, bool fatal, kcvmkind_t kind, std::span<const builtin_t> builtins) {
    kcvm_t* vm = pr_current_vm;
    if (!vm) Sys_Error("PR_LoadProgs: no active kcvm");
    // The old program goes before the new file is looked at, so a load that returns 0 leaves the
    // instance empty.
    PR_ReleaseProgs(vm);

    uint8_t* file = COM_LoadFileMalloc(filename);
    if (!file) return 0;
    const std::span<const uint8_t> bytes(file, static_cast<size_t>(com_filesize));
    if (bytes.size() < PROGHEADER_SIZE) {
        std::free(file);
        Damaged(filename, "shorter than its header");
    }
    ByteReader reader(bytes);
    const progsheader_t header = ReadHeader(reader);
    // The instance does not own the buffer yet, so it is freed here before any of the errors below
    // can leave the function. The version is tested first, as the system-variable CRC means little
    // in another format.
    if (header.version != PROG_VERSION || header.crc != PROGHEADER_CRC) {
        std::free(file);
        if (header.version != PROG_VERSION) {
            if (fatal)
                Host_Error("%s has wrong version number (%i should be %i)", filename, header.version, PROG_VERSION);
            Con_Printf("%s ABI set not supported\n", filename);
            return 0;
        }
        if (fatal) Host_Error("%s system vars have been modified, progdefs is out of date", filename);
        PrintCrcRefusal(filename, header.crc);
        return 0;
    }

    // Ownership passes to the instance here. PR_ReleaseProgs takes a non-null progs as the sign
    // that there is something to free.
    vm->progs = file;
    vm->progs_size = com_filesize;
    vm->header = header;
    vm->kind = kind;
    // Taken over the whole file, unlike header.crc, which is a value stored in the header.
    vm->file_crc = CRC_Block(bytes.data(), bytes.size());
    Con_DPrintf("%s occupies %iK.\n", filename, com_filesize / 1024);
    if (int64_t{header.ofs_strings} + header.stringssize > com_filesize)
        Host_Error("%s strings go past end of file\n", filename);

    LoadChecked(vm, filename, bytes);

    const size_t count = std::min<size_t>(builtins.size(), MAX_BUILTINS);
    // Null entries and slots past the owner's table get UnboundBuiltin, so a call through any slot
    // reaches a function.
    for (size_t i = 0; i < MAX_BUILTINS; ++i) vm->builtins[i] = i < count && builtins[i] ? builtins[i] : UnboundBuiltin;
    vm->numbuiltins = static_cast<int32_t>(count);

    PR_RegisterEngineString(engine_empty_string);
    vm_hooks.BindExtensions(vm);
    return 1;
}

// Does nothing for an instance without a program, so releasing twice is harmless. The instance
// need not be the active one.
void PR_ReleaseProgs(kcvm_t* vm) {
    if (!vm->progs) return;
    kcvm_t* const previous = pr_current_vm;
    // PR_FreeStrings works on the active instance, so this one is made active for the teardown and
    // the previous one is put back at the end.
    pr_current_vm = vm;
    pr_globals = vm->globals;

    vm_hooks.FreeExtensionState(vm);
    // Has to precede the delete below, because freeing an owned string also updates the string
    // index and empty-slot set in tables.
    PR_FreeStrings();
    delete vm->tables;
    std::free(vm->edicts);
    std::free(vm->statements);
    std::free(vm->functions);
    std::free(vm->globaldefs);
    std::free(vm->fielddefs);
    std::free(vm->globals);
    std::free(vm->progs);
    // Clears progs along with the rest, which marks the instance as empty.
    std::memset(static_cast<void*>(vm), 0, sizeof *vm);

    pr_current_vm = previous;
    // Read after the memset, so releasing the active instance itself leaves pr_globals null.
    pr_globals = previous ? previous->globals : nullptr;
}

// Needs edict_size, so a program must be loaded first. Existing edicts are thrown away, and
// pointers to them die with the old block.
void PR_AllocEdicts(kcvm_t* vm, int max_edicts) {
    std::free(vm->edicts);
    vm->edicts = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(max_edicts), vm->edict_size));
    if (!vm->edicts) Sys_Error("PR_AllocEdicts: out of memory for %i edicts", max_edicts);
    vm->max_edicts = max_edicts;
    // The numbers in the set refer to the array just freed.
    if (vm->tables) vm->tables->free_edicts.clear();
    // Edict 0 counts as in use from the start.
    vm->num_edicts = 1;
    vm->reserved_edicts = 1;
}
