/*
 * Runs tables of script expressions against their expected values. Declarations, a global called
 * `out` and the caller's extra text are joined with one small function per expression into a
 * single program, which is loaded once. The checking functions then call those functions by index
 * and compare what each one left in `out`. Loading must come before any call, and the table's
 * order must not change in between, because position is the link between an expression, its
 * function and its expected value.
 */
#include "script_cases.h"

#include <cmath>

// Becomes the head of each generated program, so an expression can call these functions without
// declaring them. Most entries are bound by the number after the equals sign; strtrim, ftoi, itof
// and argc carry none and are bound by name. A test that needs a further builtin can declare it
// here or pass the declaration as `extra`.
const char* const builtin_declarations = R"(
builtin void print(string s, ...) = 339;
builtin string ftos(float f) = 26;
builtin string vtos(vector v) = 27;
builtin float rint(float f) = 36;
builtin float floor(float f) = 37;
builtin float ceil(float f) = 38;
builtin float fabs(float f) = 43;
builtin float random() = 7;
builtin float cvar(string name) = 45;
builtin void cvar_set(string name, string value) = 72;
builtin float vlen(vector v) = 12;
builtin float vectoyaw(vector v) = 13;
builtin vector normalize(vector v) = 9;
builtin entity spawn() = 14;
builtin void remove(entity e) = 15;
builtin entity nextent(entity e) = 47;
builtin entity find(entity start, field string f, string match) = 18;
builtin void dprint(string s, ...) = 25;
builtin void error(string s, ...) = 10;
builtin float sin(float x) = 60;
builtin float cos(float x) = 61;
builtin float sqrt(float x) = 62;
builtin float pow(float x, float y) = 97;
builtin float log(float v, ...) = 532;
builtin float mod(float a, float n) = 245;
builtin float min(float a, ...) = 94;
builtin float max(float a, ...) = 95;
builtin float bound(float a, float b, float c) = 96;
builtin float anglemod(float a) = 102;
builtin float bitshift(float n, float q) = 218;
builtin float atan2(float y, float x) = 474;
builtin float strlen(string s) = 114;
builtin string strcat(string s, ...) = 115;
builtin string substring(string s, float start, float length) = 116;
builtin vector stov(string s) = 117;
builtin string strzone(string s, ...) = 118;
builtin void strunzone(string s) = 119;
builtin float strstrofs(string s, string sub, ...) = 221;
builtin float str2chr(string s, float i) = 222;
builtin string chr2str(float c, ...) = 223;
builtin string strconv(float ccase, float redalpha, float redchars, string s, ...) = 224;
builtin string strpad(float pad, string s, ...) = 225;
builtin string infoadd(string old, string key, string value, ...) = 226;
builtin string infoget(string info, string key) = 227;
builtin float strncmp(string a, string b, ...) = 228;
builtin float strcasecmp(string a, string b) = 229;
builtin float strncasecmp(string a, string b, float len, ...) = 230;
builtin string strtrim(string s);
builtin string strreplace(string search, string replace, string subject) = 484;
builtin string strireplace(string search, string replace, string subject) = 485;
builtin string strtoupper(string s) = 481;
builtin string strtolower(string s) = 480;
builtin string strftime(float local, string format) = 478;
builtin float stof(string s) = 81;
builtin string htos(int i) = 262;
builtin int stoh(string s) = 261;
builtin int stoi(string s) = 259;
builtin string itos(int i) = 260;
builtin int ftoi(float f);
builtin float itof(int i);
builtin string etos(entity e) = 65;
builtin float strlennocol(string s) = 476;
builtin string strdecolorize(string s) = 477;
builtin string sprintf(string format, ...) = 627;
builtin float tokenize(string s) = 441;
builtin float tokenizebyseparator(string s, string sep, ...) = 479;
builtin string argv(float n) = 442;
builtin float argc();
builtin float argv_start_index(float n) = 515;
builtin float argv_end_index(float n) = 516;
builtin float buf_create(...) = 460;
builtin void buf_del(float b) = 461;
builtin float buf_getsize(float b) = 462;
builtin void buf_copy(float from, float to) = 463;
builtin void buf_sort(float b, float prefix, float backward) = 464;
builtin string buf_implode(float b, string glue) = 465;
builtin string bufstr_get(float b, float i) = 466;
builtin void bufstr_set(float b, float i, string s) = 467;
builtin float bufstr_add(float b, string s, float order) = 468;
builtin void bufstr_free(float b, float i) = 469;
builtin vector randomvec() = 91;
builtin string uri_escape(string s) = 510;
builtin string uri_unescape(string s) = 511;
builtin float crc16(float caseinsensitive, string s, ...) = 494;
builtin string digest_hex(string digest, string data, ...) = 639;
builtin string cvar_string(string name) = 448;
builtin string cvar_defstring(string name) = 482;
builtin float cvar_type(string name) = 495;
builtin string cvar_description(string name) = 518;
builtin float registercvar(string name, ...) = 93;
builtin float checkcommand(string name) = 294;
builtin string whichpack(string name, ...) = 503;
builtin float uri_get(string uri, float id, ...) = 513;
builtin void buf_cvarlist(float b, string pattern, string antipattern) = 517;
)";

// Builds the source by plain text joining. For type "float" and the single expression "floor(1.5)"
// the text after the declarations is "var float out;", then `extra`, then "func void c0() { out =
// floor(1.5); }". The type has to suit the whole table, since every expression is assigned to the
// same global.
void LoadCases(BuiltinTest& test, const char* type, const std::vector<const char*>& expressions,
               const std::string& extra) {
    std::string source = builtin_declarations;
    // The order matters to names: `out` is declared ahead of `extra`, and `extra` ahead of the
    // functions, so helpers in `extra` can use `out` and the expressions can use those helpers.
    source += std::string("var ") + type + " out;\n" + extra + "\n";
    // An expression is pasted in unchanged and the semicolon is added here, so a table entry must
    // be one bare expression. An empty table adds no function, but the program is still loaded.
    for (size_t i = 0; i < expressions.size(); ++i)
        source += "func void c" + std::to_string(i) + "() { out = " + expressions[i] + "; }\n";
    test.Load(source);
}

// The cases share one loaded program and run in table order, so a side effect of one expression,
// such as a changed global or cvar, can be seen by those after it.
void ExpectStrings(BuiltinTest& test, const std::vector<StringCase>& cases, const std::string& extra) {
    std::vector<const char*> expressions;
    // Copies pointers, not text. That is enough because `cases` outlives this call and the text is
    // copied into the source during loading.
    for (const StringCase& c : cases) expressions.push_back(c.expression);
    LoadCases(test, "string", expressions, extra);
    for (size_t i = 0; i < cases.size(); ++i) {
        test.Call(("c" + std::to_string(i)).c_str());
        // The expectation does not stop the loop, so one wrong case still lets the rest run; the
        // expression is printed because the index alone would say little.
        EXPECT_EQ(test.String("out"), cases[i].expected) << cases[i].expression;
    }
}

void ExpectFloats(BuiltinTest& test, const std::vector<FloatCase>& cases, const std::string& extra) {
    std::vector<const char*> expressions;
    for (const FloatCase& c : cases) expressions.push_back(c.expression);
    LoadCases(test, "float", expressions, extra);
    for (size_t i = 0; i < cases.size(); ++i) {
        test.Call(("c" + std::to_string(i)).c_str());
        // NaN never compares equal, even to itself, so an expected NaN needs its own check. Other
        // results may differ by a few units in the last place, which is what EXPECT_FLOAT_EQ
        // allows.
        if (std::isnan(cases[i].expected))
            EXPECT_TRUE(std::isnan(test.Float("out"))) << cases[i].expression;
        else
            EXPECT_FLOAT_EQ(test.Float("out"), cases[i].expected) << cases[i].expression;
    }
}
