/*
 * Checks the table of localized strings: parsing its text, finding it loose or in the data pack,
 * looking up keys and filling placeholders. LOC_LoadFile fills a global table that LOC_GetString
 * reads, and LOC_Format leaves its result in a buffer that LOC_FormattedText returns. Parsing
 * problems show up as console output, which the tests compare as well.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

#include "core/cvar.h"
#include "core/host_cvars.h"
#include "core/localization.h"
#include "core_fixture.h"
#include "support/scratch_dir.h"

namespace {

struct LocFixture {
    LocFixture() {
        core.StartFiles(dir.path.string());
        Cvar_RegisterVariable(&developer);
        Cvar_SetQuick(&developer, "1");
    }
    // Writes the table, empties earlier output and loads, so the returned text comes from this
    // load alone. The table lies under the base directory, not in ux1.
    std::string Load(const std::string& text) {
        dir.Write("localization/loc_english.txt", text);
        core.Output();
        LOC_LoadFile();
        return core.Output();
    }
    // Declared before core so that it is destroyed after it, and the directory outlasts the engine
    // state that uses it.
    ScratchDir dir;
    CoreFixture core;
};

TEST(Localization, LinesGiveKeysAndValues) {
    LocFixture loc;
    const std::string printed = loc.Load(
        "\xEF\xBB\xBFk = v\n"
        "  title = \"say \\\"hi\\\" now\" ignored\n"
        "spaced =  value with spaces   \n"
        "tabbed = a\\tb\n"
        "crlf = text\r\n"
        "// a comment = no\n"
        "/ bad = no\n"
        "no equals here\n"
        "odd = \\q\n"
        "k = later\n");
    // Seven lines are counted because the second "k" is included, although a lookup keeps giving
    // the first value.
    EXPECT_EQ(printed,
              "\nLanguage initialization\n"
              "LOC_LoadFile: malformed comment on line 7\n"
              "LOC_LoadFile: unrecognized escape sequence \\q on line 9\n"
              "Loaded 7 strings from 'localization/loc_english.txt'\n");
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"$k", "v"},
        {"$title", "say \"hi\" now"},
        {"$spaced", "value with spaces"},
        {"$tabbed", "a\tb"},
        {"$crlf", "text\r"},
        {"$odd", "q"},
        {"$missing", "$missing"},
        {"title", "title"},
        {"$bad", "$bad"},
    };
    // Finding "k" shows that the byte order mark was skipped. An unquoted value loses trailing
    // spaces but keeps a carriage return, and an unknown escape keeps its letter. Text without a
    // dollar sign, or with an unknown key, comes back unchanged.
    for (const auto& c : cases) EXPECT_STREQ(LOC_GetString(c.text), c.value) << c.text;
}

TEST(Localization, AMissingTableLeavesTextsAsTheyAre) {
    ScratchDir dir;
    CoreFixture core;
    core.StartFiles(dir.path.string());
    LOC_LoadFile();
    EXPECT_EQ(core.Output(), "\nLanguage initialization\nCouldn't load 'localization/loc_english.txt'\nfrom '" +
                                 dir.path.string() + "'\n");
    EXPECT_STREQ(LOC_GetString("$title"), "$title");
}

TEST(Localization, TheTableIsReadFromTheDataPackWhenNoLooseFileExists) {
    ScratchDir dir;
    const std::string pack = (dir.path / "KorvaUL.vpa").string();
    // Builds the data pack as an ordinary zip archive with one compressed entry and no loose file
    // beside it.
    zipFile zip = zipOpen(pack.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    const std::string text = "greeting = \"Hello {0}\"\n";
    ASSERT_EQ(zipOpenNewFileInZip(zip, "localization/loc_english.txt", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);

    CoreFixture core;
    core.StartFiles(dir.path.string());
    LOC_LoadFile();
    EXPECT_NE(core.Output().find("Loaded 1 strings"), std::string::npos);
    EXPECT_STREQ(LOC_GetString("$greeting"), "Hello {0}");
}

// Supplies the arguments to LOC_Format. The context is the test's vector, which owns the text
// behind the returned pointers, and null means there is no such argument.
const char* Argument(int index, void* context) {
    const auto& arguments = *static_cast<std::vector<std::string>*>(context);
    return index < static_cast<int>(arguments.size()) ? arguments[static_cast<size_t>(index)].c_str() : nullptr;
}

TEST(Localization, PlaceholdersAreFilledByNumber) {
    LocFixture loc;
    std::vector<std::string> arguments = {"a", "b"};
    const struct {
        const char* format;
        const char* result;
    } cases[] = {
        {"{1} of {0}", "b of a"}, {"{x} {", "{x} {"}, {"{}!", "a!"}, {"{7}", ""}, {"{99999999999}", "{99999999999}"},
    };
    // Empty braces mean argument 0. An index with no argument, such as 7, gives nothing, while a
    // number too large for an int and braces without a number stay as they are.
    for (const auto& c : cases) {
        EXPECT_EQ(LOC_Format(c.format, Argument, &arguments), static_cast<int>(std::string(c.result).size()));
        EXPECT_STREQ(LOC_FormattedText(), c.result) << c.format;
    }
    EXPECT_EQ(loc.core.Output(), "");
}

TEST(Localization, ALongExpansionIsCutAt1023Characters) {
    LocFixture loc;
    std::vector<std::string> arguments = {std::string(1000, 'x'), std::string(100, 'y')};
    // 1000 characters of x leave room for 23 of y. The cut argument gives the first message, and
    // "tail", which no longer fits, the second.
    EXPECT_EQ(LOC_Format("{0}{1}tail", Argument, &arguments), 1023);
    EXPECT_EQ(std::string(LOC_FormattedText()), std::string(1000, 'x') + std::string(23, 'y'));
    EXPECT_EQ(loc.core.Output(), "LOC_Format: overflow at argument #1\nLOC_Format: overflow\n");
}

}  // namespace

namespace {

TEST(Localization, TextsShorterThanTheByteOrderMarkLoad) {
    LocFixture loc;
    // One byte is less than the three of the mark, so the check for it must not read past the end.
    // "a=" is a valid line with an empty value.
    EXPECT_NE(loc.Load("\xEF").find("No localized strings"), std::string::npos);
    EXPECT_NE(loc.Load("a=").find("Loaded 1 strings"), std::string::npos);
    EXPECT_STREQ(LOC_GetString("$a"), "");
}

}  // namespace
