// Headless games with sound, checked through the mix that --audio-out
// writes: exact samples of static sounds and streams, loop points, fades,
// the configuration's mutes, the script-visible states and load failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../sound/SoundFixtures.h"
#include "VekRunner.h"
#include "base/ShiftJis.h"
#include "sound/ddsd7.h"
#include "sound/uWaveLoader.h"

namespace vek {
namespace {

// A game built in a fresh folder: data files packed by vekpack.
class SoundGame {
public:
    // The copy is made with an empty name; the files come from Add, Script and Config, and nothing
    // is packed until Run.
    SoundGame() : game_("") {}
    void Add(const std::string& path, const std::vector<uint8_t>& bytes) {
        // Every file goes under src, the folder Run hands to vekpack, so a file added after Run is
        // not in the game.
        const fs::path p = game_.Dir() / "src" / path;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    }
    // Writes the start-up script and a minimal Game.dat with a 64 by 48 screen; a second call
    // replaces both.
    void Script(const std::string& text) {
        Add("StartUp.s", std::vector<uint8_t>(text.begin(), text.end()));
        const std::string dat = "GameTitle=sound\r\nScreenWidth=64\r\nScreenHeight=48\r\n";
        Add("System/etc/Game.dat", std::vector<uint8_t>(dat.begin(), dat.end()));
    }
    // The configuration is written loose into GameData/System, outside the pack, where the program
    // reads it at start-up.
    void Config(const std::string& text) {
        fs::create_directories(game_.Dir() / "GameData" / "System");
        game_.Write("GameData/System/config.txt", text);
    }
    // Packs src into data0.pack, plays the game for `seconds`, then parses out.wav into `mix` and
    // reads the variable dump; call it only after every Add, Script and Config.
    RunResult Run(double seconds) {
        const std::string pack = (game_.Dir() / "GameData" / "data0.pack").string();
        fs::create_directories(game_.Dir() / "GameData");
        const std::string build = std::string(VEK_BINARY_DIR) + "/vekpack build " + pack + " " +
                                  (game_.Dir() / "src").string() + " --quiet";
        // A failed build fails the test, but the run still goes ahead on whatever pack exists.
        EXPECT_EQ(std::system(build.c_str()), 0);
        RunResult r = RunVek("--seconds " + std::to_string(seconds) + " --audio-out " + (game_.Dir() / "out.wav").string() +
                             " --dump-vars " + (game_.Dir() / "vars.json").string() + " " + game_.Dir().string());
        const std::string wav = game_.Read("out.wav");
        std::string error;
        // On a wave that cannot be parsed, the error text is printed with the failure and `mix` is
        // left as ReadWave left it.
        EXPECT_TRUE(ReadWave(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(wav.data()), wav.size()), mix, &error))
            << error;
        vars = game_.Read("vars.json");
        return r;
    }
    // Index of the first sample at or after `from` that is not 0.
    size_t FirstSound(size_t from = 0) const {
        for (size_t i = from; i < mix.samples.size(); ++i)
            if (mix.samples[i] != 0) return i;
        return mix.samples.size();
    }
    TWaveData mix;
    std::string vars;

private:
    GameCopy game_;
};

// A 22,050 Hz mono sound as the 44,100 Hz stereo mix carries it: each sample twice for the rate
// and twice for the channels, so {7, 9} becomes {7, 7, 7, 7, 9, 9, 9, 9}.
std::vector<int16_t> Widened(const std::vector<int16_t>& mono22k) {
    std::vector<int16_t> out;
    for (int16_t s : mono22k) out.insert(out.end(), {s, s, s, s});
    return out;
}

TEST(SoundEndToEnd, StaticSoundsPassUnchangedAndAttenuate) {
    SoundGame g;
    std::vector<int16_t> a(2205), b(4410, 0);
    // Values run from 100 to 2100, so the sound's first and last samples both show against
    // silence.
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int16_t>(((i * 37) % 2001) + 100);  // never 0
    // 4410 interleaved samples are 2205 stereo frames, 0.05 s at 44,100 Hz.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<int16_t>(i % 2 ? 10000 : -10000);
    g.Add("se/a.wav", test::MakeWav(a, 1, 22050));
    g.Add("se/b.wav", test::MakeWav(b, 2, 44100));
    // The state is read before the load, after it, right after play and after 500 ms; the second
    // sound then plays at volume 128, and @@idle keeps the game alive until the run's time is up.
    g.Script("@@top\r\n\\gvar,str,st0,st1,st2,st3\r\n\\scp,dsnd[0]\r\n\\gp\r\n\\cal,st0=ResultStr[0]\r\n"
             "\\l,\"se\\a.wav\"\r\n\\gp\r\n\\cal,st1=ResultStr[0]\r\n\\p\r\n\\gp\r\n\\cal,st2=ResultStr[0]\r\n"
             "\\wait,500\r\n\\gp\r\n\\cal,st3=ResultStr[0]\r\n"
             "\\scp,dsnd[1]\r\n\\l,\"se\\b.wav\"\r\n\\v,128\r\n\\p\r\n@@reset\r\n@@idle\r\n\\wait,1000\r\n\\go,@@idle\r\n");
    RunResult r = g.Run(1.5);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Elements(g.vars, "st0"), "\"NoFile\"") << g.vars;
    EXPECT_EQ(Elements(g.vars, "st1"), "\"Stop\"");
    EXPECT_EQ(Elements(g.vars, "st2"), "\"Play\"");
    EXPECT_EQ(Elements(g.vars, "st3"), "\"Stop\"");  // a 0.1 s sound is over after 0.5 s
    const size_t at = g.FirstSound();
    const std::vector<int16_t> wide = Widened(a);
    ASSERT_LE(at + wide.size(), g.mix.samples.size());
    // An even index means the sound starts on a left sample.
    EXPECT_EQ(at % 2, 0u);
    for (size_t i = 0; i < wide.size(); ++i) ASSERT_EQ(g.mix.samples[at + i], wide[i]) << i;
    // The first sound ends into silence: the second starts only after the 500 ms wait.
    EXPECT_EQ(g.mix.samples[at + wide.size()], 0);
    // Volume 128 of 255: -299 hundredths of a decibel, a gain of 46,449/65,536.
    ASSERT_EQ(TDDSD7::GainOf(-299), 46449);
    const size_t bat = g.FirstSound(at + wide.size());
    ASSERT_LE(bat + b.size(), g.mix.samples.size());
    // With integer division, 10000 gives 464,490,000 / 65,536 = 7087 and -10000 gives -7087.
    for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(g.mix.samples[bat + i], b[i] * 46449 / 65536) << i;
}

TEST(SoundEndToEnd, StreamGainLoopAndFadeToSilence) {
    SoundGame g;
    const std::vector<int16_t> pcm = test::Signal(22050, 2, 12000, 5);
    const std::vector<uint8_t> ogg = test::MakeOgg(pcm, 2, 44100, {"COMMENT=*loopsample,0,4410,11025,1"});
    g.Add("bgm/m.ogg", ogg);
    g.Script("@@top\r\n\\gvar,int,ended,state\r\n\\scp,snd[0]\r\n\\l,\"bgm\\m.ogg\"\r\n\\p\r\n\\?p\r\n"
             "\\cal,state=ResultInt[0]\r\n\\wav,0\r\n\\cal,ended=1\r\n"
             "\\scp,snd[1]\r\n\\l,\"bgm\\m.ogg\"\r\n\\p,1\r\n\\v,0,300\r\n\\wav,1\r\n\\cal,ended=2\r\n"
             "@@reset\r\n@@idle\r\n\\wait,1000\r\n\\go,@@idle\r\n");
    RunResult r = g.Run(4);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Elements(g.vars, "state"), "1") << g.vars;  // playing once
    EXPECT_EQ(Elements(g.vars, "ended"), "2");           // the fade ended the loop and its wait
    // The first stream's expected mix: positions 0 to 11025, then 4410 to 22050, following the
    // loop comment.
    std::vector<int16_t> expected = test::DecodeReference(ogg, 0, 11025);
    const std::vector<int16_t> rest = test::DecodeReference(ogg, 4410, 22050 - 4410);
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The stream starts on a half of the output buffer; find it by its
    // first sound.
    size_t first = 0;
    while (first < expected.size() && static_cast<int16_t>(expected[first] * 254 / 256) == 0) ++first;
    const size_t at = g.FirstSound() - first;
    ASSERT_LE(at + expected.size(), g.mix.samples.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(g.mix.samples[at + i], static_cast<int16_t>(expected[i] * 254 / 256)) << i;
    // The second, looping stream fades out and ends: the mix ends in silence.
    const size_t tail = g.mix.samples.size() - 44100;
    EXPECT_TRUE(std::all_of(g.mix.samples.begin() + static_cast<std::ptrdiff_t>(tail), g.mix.samples.end(),
                            [](int16_t s) { return s == 0; }));
}

TEST(SoundEndToEnd, MutedEffectsAndLoadFailures) {
    SoundGame g;
    g.Add("se/a.wav", test::MakeWav(std::vector<int16_t>(4410, 5000), 1, 44100));
    // SEMute=1 mutes the effect; loading se\none.wav, which is never added, is the script error
    // that ends the run.
    g.Config("SEMute=1\r\n");
    g.Script("@@top\r\n\\scp,dsnd[0]\r\n\\t,2\r\n\\l,\"se\\a.wav\"\r\n\\p\r\n\\wait,300\r\n"
             "\\l,\"se\\none.wav\"\r\n@@reset\r\n@@idle\r\n\\wait,1000\r\n\\go,@@idle\r\n");
    RunResult r = g.Run(1);
    EXPECT_EQ(r.status, 3) << r.output;  // the failed load is a script error
    EXPECT_NE(r.output.find(SjisToUtf8(Sjis("\\l:サウンドデータのロードに失敗：")) + "se\\none.wav"), std::string::npos)
        << r.output;
    // The mix is still written after the error, so an empty mix would hide the mute check.
    ASSERT_FALSE(g.mix.samples.empty());
    EXPECT_EQ(g.FirstSound(), g.mix.samples.size());  // muted: nothing sounds
}

TEST(SoundEndToEnd, ConfigSoundCommands) {
    SoundGame g;
    // \vs,300 is read back as 255, \vtv and \vtm are read back from their slots 1 and 2, and \dvb
    // leaves 255 in ResultInt[0].
    g.Script("@@top\r\n\\gvar,int,se,voice,mute,dflt\r\n\\scp,cfg\r\n\\vs,300\r\n\\?vs\r\n\\cal,se=ResultInt[0]\r\n"
             "\\vtv,1,200\r\n\\vtm,2,7\r\n\\?vtv\r\n\\cal,voice=ResultInt[1]\r\n\\?vtm\r\n\\cal,mute=ResultInt[2]\r\n"
             "\\dvb\r\n\\cal,dflt=ResultInt[0]\r\n@@reset\r\n@@idle\r\n\\wait,1000\r\n\\go,@@idle\r\n");
    RunResult r = g.Run(0.5);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Elements(g.vars, "se"), "255") << g.vars;
    EXPECT_EQ(Elements(g.vars, "voice"), "200");
    EXPECT_EQ(Elements(g.vars, "mute"), "1");
    EXPECT_EQ(Elements(g.vars, "dflt"), "255");
}

// Volume commands find a speaker's actor as message windows do: the first
// list holding the name or "*". Only a name that no list catches is unknown.
TEST(SoundEndToEnd, ActorVolumeFollowsTheSpeakersActor) {
    // Run once with a voice list that holds "*" and once without it.
    for (const bool star : {true, false}) {
        SoundGame g;
        g.Script("@@top\r\n\\gvar,int,mio,other\r\n\\scp,cfg\r\n\\cvv,\"Mio\",30\r\n\\?cvv,\"MIO\"\r\n"
                 "\\cal,mio=ResultInt[0]\r\n\\cvv,\"someone\",40\r\n\\?cvv,\"anyone\"\r\n\\cal,other=ResultInt[0]\r\n"
                 "@@reset\r\n@@idle\r\n\\wait,1000\r\n\\go,@@idle\r\n");
        // act[2] holds mio, so "Mio" and "MIO" both find actor 2; only act[5]=* catches "someone"
        // and "anyone".
        const std::string voices = star ? "act[2]=mio\r\nact[5]=*\r\n" : "act[2]=mio\r\n";
        g.Add("System/voice/voicedata.dat", std::vector<uint8_t>(voices.begin(), voices.end()));
        RunResult r = g.Run(0.5);
        // The first \cvv succeeds either way; without "*" the error comes only at the second.
        EXPECT_EQ(Elements(g.vars, "mio"), "30") << g.vars;
        if (star) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(Elements(g.vars, "other"), "40") << g.vars;
        } else {
            EXPECT_EQ(r.status, 3) << r.output;
            EXPECT_NE(r.output.find(SjisToUtf8(Sjis("\\cvv：指定された名前が登録されていません：someone"))), std::string::npos)
                << r.output;
        }
    }
}

}  // namespace
}  // namespace vek
