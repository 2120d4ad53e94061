/*
 * Runs Perl-style match, split, s/// and tr/// expressions through TBRegExp on Shift-JIS text and
 * compares each result with a tabled one. Cases are written in UTF-8, and both the expression and
 * the text are converted before the call, so two-byte characters whose trail byte looks like a
 * metacharacter get exercised. Further tests feed in bytes that form no character, reach a split
 * limit of 32, try heavily backtracking patterns, and watch the count of cached compiled patterns.
 * The last test writes the ASCII cases to a temporary file, runs them through perl with a
 * generated script and checks that perl prints the same results.
 */
#include "script/BRegExpLib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "base/ShiftJis.h"

namespace vek {
namespace {

// The order matters: the perl test takes its op letter as "mpst"[op], and the generated script
// tells the four ops apart by those letters.
enum Op { Match, Split, Subst, Trans };

// Texts are written as UTF-8 and converted to Shift-JIS before use. `perl`
// marks the cases that perl must agree with (ASCII, valid Perl).
struct Case {
    Op op;
    const char* expr;
    const char* text;
    std::vector<std::string> expected;  // Subst/Trans: one string
    // Read only by Split: 0 drops trailing empty pieces, -1 keeps them, and a positive limit caps
    // the count, leaving the rest in the last piece.
    int limit = 0;
    bool perl = true;
};

const std::vector<Case>& Cases() {
    // Built once and kept for the whole program, so the perl test can hold pointers to its cases.
    static const std::vector<Case> cases = {
        // Match: group 0 and every bracketed group; an unset group is empty.
        {Match, R"(/(\d+)-(\d+)/)", "tel 03-1234", {"03-1234", "03", "1234"}},
        {Match, "m/ABC/i", "xabcx", {"abc"}},
        {Match, "m#a/b#", "xa/bx", {"a/b"}},
        {Match, "m{a(b)?c}", "ac", {"ac", ""}},
        {Match, "/(a)|(b)/", "b", {"b", "", "b"}},
        {Match, R"(/(\w+)\s+\1/)", "hello hello world", {"hello hello", "hello"}},
        {Match, "/^b/m", "a\nb", {"b"}},
        {Match, "/a.c/s", "a\nc", {"a\nc"}},
        {Match, "/a.c/", "a\nc", {}},
        {Match, "/a b c/x", "abc", {"abc"}},
        {Match, R"(m|a\|b|)", "b", {"b"}},  // an escaped plain delimiter is the metacharacter
        {Match, R"(/\//)", "a/b", {"/"}},
        {Match, "/x*/", "abc", {""}},
        {Match, "/x/", "abc", {}},
        // Patterns that do not compile or are not match expressions.
        {Match, "/(/", "abc", {}},
        {Match, "/a/q", "a", {}, 0, false},
        {Match, "abc", "abc", {}, 0, false},
        {Match, "s/a/b/", "a", {}, 0, false},
        {Match, "/abc", "abc", {}, 0, false},
        // Two-byte characters: one character each, never matched inside.
        {Match, "/ソ/", "アソビ", {"ソ"}},  // trail byte '\' before the delimiter
        {Match, "/[ソゾ]+/", "aゾソb", {"ゾソ"}},  // trail bytes '\' and ']' in a class
        {Match, "/ゼ|ポ/", "ポ", {"ポ"}},  // trail bytes '[' and '|'
        {Match, "/[あ-ん]+/", "カタカナとひらがな", {"とひらがな"}},
        {Match, "/^..$/", "あい", {"あい"}},
        {Match, "/(.)(.)/", "表a", {"表a", "表", "a"}},
        {Match, "/A/i", "ア", {}},  // ア is 0x83 0x41: its trail byte is not an A
        {Match, R"(/\x83/)", "ア", {}},
        {Match, "/ｱ/", "ｱ", {"ｱ"}},  // half-width katakana: one byte
        {Match, R"(/[^a]/)", "aあ", {"あ"}},

        // Substitution.
        {Subst, "s/a/b/", "aaa", {"baa"}},
        {Subst, "s/a/b/g", "aaa", {"bbb"}},
        {Subst, "s/A/x/gi", "aAa", {"xxx"}},
        {Subst, R"(s/(\w+) (\w+)/$2 $1/)", "hello world", {"world hello"}},
        {Subst, R"(s/(a)(b)/\2\1$&/)", "ab", {"baab"}},
        {Subst, "s/o/[$`|$']/", "foo", {"f[f|o]o"}},
        {Subst, "s/(a)/${1}x/", "ab", {"axb"}},
        {Subst, "s/(a)/[$10]/", "ab", {"[]b"}},
        {Subst, "s/(a)|b/[$1]/g", "ab", {"[a][]"}},
        {Subst, "s/x*/-/g", "axc", {"-a--c-"}},
        {Subst, "s/a*/-/g", "aaa", {"--"}},
        {Subst, R"(s/b/\n\t/)", "abc", {"a\n\tc"}},
        {Subst, "s{a}{b}g", "aa", {"bb"}},
        {Subst, "s{a} <b>", "ab", {"bb"}},
        {Subst, R"(s/\//_/g)", "a/b/c", {"a_b_c"}},
        {Subst, "s/^/> /mg", "a\nb", {"> a\n> b"}},
        {Subst, "s/z/y/", "abc", {"abc"}},
        {Subst, "s/(/x/", "abc", {"abc"}},
        {Subst, "s/a/b", "abc", {"abc"}, 0, false},
        {Subst, "s/a/b/e", "abc", {"abc"}, 0, false},
        {Subst, "s/ソ/そ/g", "ソaソ", {"そaそ"}},
        {Subst, "s/(.)/[$1]/g", "あa", {"[あ][a]"}},
        {Subst, R"(s/\\/\//g)", "ソ\\表", {"ソ/表"}},
        {Subst, "s/A/B/g", "アA", {"アB"}},
        {Subst, "s/[ゾ]/z/", "ゾ]", {"z]"}},
        {Subst, "s/(a)/ソ$1/", "a", {"ソa"}},  // trail byte '\' before '$' in the replacement

        // Translation.
        {Trans, "tr/a-z/A-Z/", "Hello", {"HELLO"}},
        {Trans, "y/abc/xyz/", "aabbcc", {"xxyyzz"}},
        {Trans, "tr/a-y/b-z/", "hal", {"ibm"}},
        {Trans, "tr/ab/x/", "abc", {"xxc"}},
        {Trans, "tr/abc/xy/d", "abc", {"xy"}},
        {Trans, "tr/a-c//d", "abcdef", {"def"}},
        {Trans, "tr/a-zA-Z//s", "aabbccdd", {"abcd"}},
        {Trans, "tr/ //s", "a  b   c", {"a b c"}},
        {Trans, "tr/ab/xx/s", "aabbxaab", {"xxx"}},
        {Trans, "tr/a-z/_/c", "a.b-c", {"a_b_c"}},
        {Trans, "tr/a-z/AB/c", "a.b-c", {"aBbBc"}},
        {Trans, "tr/a-z//cd", "a1b2c3", {"abc"}},
        {Trans, R"(tr/\-a/XY/)", "a-z", {"YXz"}},
        {Trans, "tr/a-/XY/", "a-z", {"XYz"}},
        {Trans, "tr/c-a/X/", "abc", {"abc"}},
        {Trans, "tr/a-c-e/X/", "abc", {"abc"}},
        {Trans, "tr/a/b/x", "abc", {"abc"}, 0, false},
        {Trans, "tr/ぁ-ん/ァ-ン/", "ひらがなとカタカナ", {"ヒラガナトカタカナ"}},
        {Trans, "tr/ソ//d", "ソa\\", {"a\\"}},
        {Trans, "tr/a-z//cd", "aあb", {"ab"}},
        {Trans, "tr/あ//s", "ああいあ", {"あいあ"}},
        {Trans, "tr/あ-う/a-e/", "いa", {"ca"}},  // あぃいぅう: five characters

        // Split, with Perl's rules for limits and empty pieces.
        {Split, "/,/", "a,b,,c,,", {"a", "b", "", "c"}, 0},
        {Split, "/,/", "a,b,,c,,", {"a", "b", "", "c", "", ""}, -1},
        {Split, "/,/", "a,b,c,d", {"a", "b,c,d"}, 2},
        {Split, "/,/", "a,b,c,d", {"a,b,c,d"}, 1},
        {Split, "/,/", ",a", {"", "a"}, 0},
        {Split, "//", "abc", {"a", "b", "c"}, 0},
        {Split, "/(,)/", "a,b", {"a", ",", "b"}, 0},
        {Split, "/x*/", "axc", {"a", "c", ""}, -1},
        {Split, R"(/\s+/)", "  a b", {"", "a", "b"}, 0},
        {Split, "/^/", "a\nb\n", {"a\n", "b\n"}, 0},
        {Split, "/,/", "", {}, 0},
        {Split, "/(/", "a(b", {}, 0},
        {Split, "/ソ/", "aソbソc", {"a", "b", "c"}, 0},
        {Split, "//", "あいa", {"あ", "い", "a"}, 0},
        {Split, R"(/\\/)", "ソ\\表", {"ソ", "表"}, 0},
    };
    return cases;
}

// Both the expression and the text go through Utf8ToSjis; substitution and translation give one
// string, wrapped so every op compares as a vector.
std::vector<std::string> RunCase(TBRegExp& regex, const Case& c) {
    std::string expr = Utf8ToSjis(c.expr), text = Utf8ToSjis(c.text);
    switch (c.op) {
        case Match: return regex.RegexMatch(expr, text);
        case Split: return regex.RegexSplit(expr, text, c.limit);
        case Subst: return {regex.RegexSubstitute(expr, text)};
        case Trans: return {regex.RegexTranslate(expr, text)};
    }
    // Reached only for a value outside the four ops.
    return {};
}

// Expected results get the same conversion as the inputs.
std::vector<std::string> ToSjis(const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (const auto& s : v) out.push_back(Utf8ToSjis(s));
    return out;
}

TEST(BRegExp, OperationsGiveTheTabledResults) {
    TBRegExp regex;
    for (const Case& c : Cases()) {
        EXPECT_EQ(RunCase(regex, c), ToSjis(c.expected)) << c.expr << " on \"" << c.text << "\"";
    }
}

TEST(BRegExp, BytesThatAreNoCharactersSurviveUnchanged) {
    TBRegExp regex;
    // An unassigned pair, a stray 0x80 and a lead byte at the very end.
    const std::string text = "\x85\x40x\x80x\xFF";
    // Bytes that are no characters pass through substitution, translation and split as they are;
    // only the x's change.
    EXPECT_EQ(regex.RegexSubstitute("s/x/y/g", text), "\x85\x40y\x80y\xFF");
    EXPECT_EQ(regex.RegexTranslate("tr/x/z/", text), "\x85\x40z\x80z\xFF");
    EXPECT_EQ(regex.RegexSplit("/x/", text, 0), (std::vector<std::string>{"\x85\x40", "\x80", "\xFF"}));
    // The final lone 0xFF counts as one character for both . and $.
    EXPECT_EQ(regex.RegexMatch("/.$/", text), std::vector<std::string>{"\xFF"});
    EXPECT_EQ(regex.RegexMatch(R"(/\x80/)", text), std::vector<std::string>{"\x80"});
}

TEST(BRegExp, SplitStopsAtTheLimitThatTheReplacementTableUses) {
    TBRegExp regex;
    std::string text;
    // Forty "a," make 80 characters; with limit 32 the first 31 pieces are "a" and the 32nd holds
    // everything from offset 62, nine "a," pairs, unsplit.
    for (int i = 0; i < 40; ++i) text += "a,";
    auto pieces = regex.RegexSplit("/,/", text, 32);
    ASSERT_EQ(pieces.size(), 32u);
    EXPECT_EQ(pieces[30], "a");
    EXPECT_EQ(pieces[31], text.substr(31 * 2));
}

TEST(BRegExp, PathologicalPatternsEndQuicklyAsFailures) {
    TBRegExp regex;
    // Sixty a's and then "!": $ can never follow the a's, so every path fails, giving no match,
    // the text unchanged and no pieces.
    const std::string text = std::string(60, 'a') + "!";
    EXPECT_TRUE(regex.RegexMatch("/(a+)+$/", text).empty());
    EXPECT_EQ(regex.RegexSubstitute("s/(a|aa)*$/x/", text), text);
    EXPECT_TRUE(regex.RegexSplit("/(a+)+$/", text, 0).empty());
}

TEST(BRegExp, CompiledPatternsAreReusedWhileTheTextIsTheSame) {
    TBRegExp regex;
    // One expression matched on two different texts is compiled only once.
    regex.RegexMatch("/a/", "a");
    regex.RegexMatch("/a/", "ba");
    EXPECT_EQ(regex.CachedCount(), 1u);
    // The same text as another kind of expression is compiled on its own.
    regex.RegexSplit("/a/", "bab", 0);
    EXPECT_EQ(regex.CachedCount(), 2u);
    // Many patterns push the oldest out; it still works when it comes back.
    for (int i = 0; i < 40; ++i) regex.RegexMatch("/" + std::to_string(i) + "/", "x");
    // Only an upper bound is checked; which entries remain is left open.
    EXPECT_LE(regex.CachedCount(), 16u);
    EXPECT_EQ(regex.RegexMatch("/(a)/", "ba"), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(regex.RegexSubstitute("s/a/b/", "a"), "b");
}

// Runs every ASCII case through perl, the reference for these expressions,
// and checks that it gives the tabled result too.
TEST(BRegExp, PerlAgreesOnTheAsciiCases) {
    // system returns nonzero when perl cannot run, and then the test is skipped rather than
    // failed.
    if (std::system("perl -e 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "perl is not on PATH";
    // Two lowercase hex digits per byte, high nibble first, the same form as perl's unpack("H*").
    auto hex = [](const std::string& s) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char b : s) {
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        return out;
    };
    // The process id keeps concurrent runs from sharing the same files.
    std::string base = ::testing::TempDir() + "/bregexp_perl_" + std::to_string(getpid());
    std::string input = base + ".txt", script = base + ".pl";
    std::vector<const Case*> asked;
    {
        // Both files are closed, and so flushed, when this block ends, before perl reads them.
        std::ofstream in(input, std::ios::binary);
        for (const Case& c : Cases()) {
            // Only perl-marked cases whose expression and text are all bytes below 0x80 go to
            // perl; asked keeps them in the order of perl's output lines.
            bool ascii = true;
            for (const char* p : {c.expr, c.text}) {
                for (; *p; ++p) ascii = ascii && static_cast<unsigned char>(*p) < 0x80;
            }
            if (!c.perl || !ascii) continue;
            // Hex keeps tabs and newlines inside a case from breaking its one-line, tab-separated
            // record of op letter, expression, text and limit.
            asked.push_back(&c);
            in << "mpst"[c.op] << '\t' << hex(c.expr) << '\t' << hex(c.text) << '\t' << c.limit << '\n';
        }
        std::ofstream pl(script, std::ios::binary);
        // For each record the script prints the result count, then each result as x plus its hex;
        // a match gathers every group through @- and @+ with unset ones empty, s and tr run on a
        // copy and give the original text if eval fails, and split maps undefined pieces to empty.
        pl << R"PL(no warnings;
while (my $line = <STDIN>) {
    chomp $line;
    my ($op, $e, $t, $limit) = split /\t/, $line, -1;
    $e = pack("H*", $e); $t = pack("H*", $t);
    my @r;
    if ($op eq 'm') {
        # The groups are read inside the eval: they do not outlive it.
        @r = eval '$t =~ ' . $e . ' ? (map { defined $-[$_] ? substr($t, $-[$_], $+[$_] - $-[$_]) : "" } 0 .. $#+) : ()';
    } elsif ($op eq 's' || $op eq 't') {
        my $c = $t; eval "\$c =~ $e"; @r = ($@ ? $t : $c);
    } else {
        @r = map { defined $_ ? $_ : "" } eval "split($e, \$t, $limit)";
    }
    print join(" ", scalar(@r), map { "x" . unpack("H*", $_) } @r), "\n";
}
)PL";
    }
    // Only perl's standard output is collected.
    FILE* perl = popen(("perl " + script + " < " + input).c_str(), "r");
    ASSERT_NE(perl, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, perl)) output.append(buffer, n);
    pclose(perl);
    // The temporary files are removed once perl has finished.
    std::remove(input.c_str());
    std::remove(script.c_str());

    std::istringstream lines(output);
    std::string line;
    size_t k = 0;
    for (; k < asked.size() && std::getline(lines, line); ++k) {
        std::ostringstream expected;
        // Built in the same form as perl's line, so an empty result is "0" and an empty string is
        // a bare "x".
        expected << asked[k]->expected.size();
        for (const auto& s : asked[k]->expected) expected << " x" << hex(s);
        EXPECT_EQ(line, expected.str()) << "perl differs on " << asked[k]->expr << " with \"" << asked[k]->text << "\"";
    }
    // Fewer lines than cases, as when perl stops early, fail here.
    EXPECT_EQ(k, asked.size());
}

}  // namespace
}  // namespace vek
