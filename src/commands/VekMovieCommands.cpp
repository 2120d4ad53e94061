// The `show` command family (see VekMovieCommands.h).
//
// `l`, `p` and `i` hold the thread for a draw wait so the player can open or
// start before the script goes on. Without a player in the engine every load
// fails and every query answers 0.
#include "commands/VekMovieCommands.h"

#include <cstdio>
#include <string>

#include "animation/MoviePlayer.h"
#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TVekMoviePlayer* movie);

// A load fails when there is no player or its Load returns false; the reason keeps its default
// text unless the player writes one.
void Load(ICommandContext& c, TVekMoviePlayer* movie) {
    const std::string name = c.ArgString(1);
    std::string why = "this engine has no movie player";
    if (!movie || !movie->Load(name, &why)) {
        // The name is converted to UTF-8 only for the stderr line, while the script report keeps
        // the raw name.
        std::fprintf(stderr, "show: %s: %s\n", SjisToUtf8(name).c_str(), why.c_str());
        c.Report(Sjis("\\l:ムービーファイルのロードに失敗：") + name);
    }
    // The draw wait is set whether the load succeeds or fails.
    c.SetDrawWait(1);
}

void Play(ICommandContext& c, TVekMoviePlayer* movie) {
    if (movie) movie->Play();
    c.SetDrawWait(1);
}

// Stopping sets no draw wait, unlike l, p and i.
void Stop(ICommandContext&, TVekMoviePlayer* movie) {
    if (movie) movie->Stop();
}

void Reset(ICommandContext& c, TVekMoviePlayer* movie) {
    if (movie) movie->Reset();
    c.SetDrawWait(1);
}

void Volume(ICommandContext& c, TVekMoviePlayer* movie) {
    if (movie) movie->SetVolume(c.ArgInt(1));
}

void Seek(ICommandContext& c, TVekMoviePlayer* movie) {
    if (movie) movie->Seek(c.ArgInt(1));
}

void Place(ICommandContext& c, TVekMoviePlayer* movie) {
    // Both arguments are read before the player check, so they are evaluated even without a
    // player.
    const int32_t x = c.ArgInt(1), y = c.ArgInt(2);
    if (movie) movie->SetPlace(x, y);
}

void Size(ICommandContext& c, TVekMoviePlayer* movie) {
    const int32_t w = c.ArgInt(1), h = c.ArgInt(2);
    if (movie) movie->SetSize(w, h);
}

// Clears the Result arrays, then fills integer slots 0 and 1.
void Answer(ICommandContext& c, int32_t a, int32_t b) {
    c.ClearResults();
    c.SetResultInt(0, a);
    c.SetResultInt(1, b);
}

// Without a player every numeric query answers 0.
void VolumeQuery(ICommandContext& c, TVekMoviePlayer* movie) { AnswerInt(c, movie ? movie->Volume() : 0); }
void SeekQuery(ICommandContext& c, TVekMoviePlayer* movie) { AnswerInt(c, movie ? movie->PositionMs() : 0); }
void LengthQuery(ICommandContext& c, TVekMoviePlayer* movie) { AnswerInt(c, movie ? movie->LengthMs() : 0); }
// Only the playing state answers 1; any other state answers 0.
void PlayingQuery(ICommandContext& c, TVekMoviePlayer* movie) {
    AnswerInt(c, movie && movie->State() == TVekMoviePlayer::kPlaying ? 1 : 0);
}
void PlaceQuery(ICommandContext& c, TVekMoviePlayer* movie) {
    if (movie) Answer(c, movie->X(), movie->Y());
    else Answer(c, 0, 0);
}
void SizeQuery(ICommandContext& c, TVekMoviePlayer* movie) {
    if (movie) Answer(c, movie->W(), movie->H());
    else Answer(c, 0, 0);
}
void NameQuery(ICommandContext& c, TVekMoviePlayer* movie) {
    c.ClearResults();
    // Without a player the answer is an empty name.
    c.SetResultStr(0, movie ? movie->FileName() : std::string());
}

// Both tt and ?tt answer the length; neither changes the player.
constexpr TCommandRow<Handler> kRows[] = {
    {"l", &Load},         {"p", &Play},          {"s", &Stop},        {"i", &Reset},
    {"v", &Volume},       {"?v", &VolumeQuery},  {"sk", &Seek},       {"?sk", &SeekQuery},
    {"pp", &Place},       {"?pp", &PlaceQuery},  {"ss", &Size},       {"?ss", &SizeQuery},
    {"tt", &LengthQuery}, {"?tt", &LengthQuery}, {"?l", &NameQuery},  {"?p", &PlayingQuery},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

// The engine's player may be absent, so each handler checks for null. The object argument is
// unused.
bool MovieFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kCommands.Run(code, c, c.Engine().movie);
}

}  // namespace vek
