// Asking an object type whether it knows a command name: the families answer
// from their own tables and switches, nothing runs, and every built-in
// family can be asked.
#include <gtest/gtest.h>

#include <string>

#include "../script/ScriptThread.h"
#include "commands/CommandProbe.h"
#include "commands/ObjectTypeTable.h"
#include "script/VekScriptSplit.h"

namespace vek {
namespace {

TCommandKnowledge Knows(const char* type, const char* name) {
    const TObjectTypeRow* row = FindObjectType(EngineObjectTypes(), type);
    EXPECT_NE(row, nullptr) << type;
    return row ? TypeKnowsCommand(EngineObjectTypes(), *row, CommandCode(name)) : TCommandKnowledge::CannotTell;
}

TEST(CommandProbe, EachKindOfFamilyAnswersForItsOwnNames) {
    constexpr auto K = TCommandKnowledge::Known, U = TCommandKnowledge::Unknown;
    struct Case {
        const char* type;
        const char* name;
        TCommandKnowledge expected;
    };
    const Case cases[] = {
        // A switch over the object's picture, then the hit family after it.
        {"img", "l", K}, {"img", "?wh", K}, {"img", "?hit", K}, {"img", "zz", U}, {"img", "t", U},
        // A chain of four families: each one's names, and none of them.
        {"btn", "ck", K}, {"btn", "t", K}, {"btn", "p", K}, {"btn", "?hit", K}, {"btn", "qq", U},
        // Families that find their part of the thread before they look.
        {"eff", "fdi", K}, {"eff", "c", K}, {"eff", "?wh", U},
        {"snd", "l", K}, {"snd", "agc", K}, {"dsnd", "mv", K}, {"snd", "mv", U},
        {"path", "a", K}, {"path", "?lk", K}, {"path", "l", U},
        // Command tables, one and several in one family.
        {"math", "rnd", K}, {"list", "?c", K}, {"list", "zz", U}, {"cfg", "fnl", K}, {"sys", "ql", K}, {"sys", "zq", U},
        // Names no name can match.
        {"img", "", U},
    };
    for (const Case& c : cases) EXPECT_EQ(Knows(c.type, c.name), c.expected) << c.type << " " << c.name;
}

TEST(CommandProbe, EveryShortNameOfEveryTypeGetsAnAnswerWithoutRunningAnything) {
    // Every one- and two-letter name: a family that read its command or
    // reached a service before it looked at the name would answer "cannot
    // tell" (or run a handler on the probe and crash here).
    const std::string letters = "abcdefghijklmnopqrstuvwxyz?";
    std::vector<std::string> names;
    for (const char a : letters) {
        names.emplace_back(1, a);
        for (const char b : letters) names.push_back(std::string{a, b});
    }
    for (const TObjectTypeRow& row : EngineObjectTypes()) {
        if (!row.word[0]) continue;  // the plug-in row: no word to declare it by
        size_t known = 0;
        for (const std::string& name : names) {
            const TCommandKnowledge k = TypeKnowsCommand(EngineObjectTypes(), row, CommandCode(name));
            ASSERT_NE(k, TCommandKnowledge::CannotTell) << row.word << " " << name;
            known += k == TCommandKnowledge::Known;
        }
        // A type without families knows nothing; one whose family takes
        // every command knows all.
        if (!row.families[0]) {
            EXPECT_EQ(known, 0u) << row.word;
        }
    }
}

TEST(CommandProbe, AgreesWithTheDispatcherOnEveryShortName) {
    // Types whose commands need no service the test engine lacks (sound,
    // dialogs, shell): what the probe says a name is, the dispatcher does.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz?";
    ScriptThread t;
    t.Start("@@top\n");
    t.Command("\\gvar,img,p1");
    t.Command("\\gvar,msg,p2");
    t.Command("\\gvar,btn,p3");
    t.Command("\\gvar,list,p4");
    const std::pair<const char*, const char*> objects[] = {{"img", "p1"},  {"msg", "p2"},   {"btn", "p3"},
                                                         {"list", "p4"}, {"eff", "eff"},  {"cam", "cam"},
                                                         {"path", "path"}, {"math", "math"}, {"rep", "rep"}};
    for (const auto& [type, object] : objects) {
        const TObjectTypeRow* row = FindObjectType(EngineObjectTypes(), type);
        ASSERT_NE(row, nullptr);
        for (const char a : letters)
            for (const std::string& name : {std::string(1, a), std::string{'?', a}, std::string{a, 'c'}}) {
                const int32_t code = CommandCode(name);
                if (TVekScript::DispatchKnows(code)) continue;
                t.ClearErrorList();
                t.Command(std::string("\\scp,") + object);
                t.Command("\\" + name);
                const bool unknown = t.Errors().find("未定義の命令") != std::string::npos;
                EXPECT_EQ(TypeKnowsCommand(EngineObjectTypes(), *row, code),
                          unknown ? TCommandKnowledge::Unknown : TCommandKnowledge::Known)
                    << type << " " << name << "\n" << t.Errors();
            }
    }
}

}  // namespace
}  // namespace vek
