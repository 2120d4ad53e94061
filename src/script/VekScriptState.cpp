// The thread's saved state (see VekScriptLib.h): the blocks in their fixed
// order, and a load in two steps.
//
// A save may be damaged or from another build of the game. Loading first
// reads every block aside: into detached objects (reader, graphic, the
// indicators, the variable stores with their scene objects, backlog, sound
// records) or, for the small records, by parsing them once into scratch
// copies and keeping the bytes. Only when the last block has read is the
// thread reset and everything put in place, so a failure anywhere leaves
// the running game exactly as it was.
#include <span>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "animation/MoviePlayer.h"
#include "script/VekObjectTypes.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptIndicator.h"
#include "script/VekScriptLib.h"
#include "script/VekScriptStaged.h"
#include "services/EngineContext.h"
#include "sound/uSoundLib.h"
#include "storage/VekLogData.h"

namespace vek {

TVekLogData& TVekScript::Backlog() {
    if (services_.backlog) return *services_.backlog;
    if (engine_->backlog) return *engine_->backlog;
    if (!ownBacklog_) ownBacklog_ = std::make_unique<TVekLogData>();
    return *ownBacklog_;
}

void TVekScript::SaveState(ByteWriter& out) {
    stack_.Save(out);
    reader_->SaveState(out);
    path_.SaveState(out);
    Backlog().SaveToStream(out);
    if (engine_->sound) engine_->sound->SaveState(out);
    else TSound::SaveSilentState(out);
    SaveIndicators(objects_, out);
    graphic_->SaveState(out);
    systemKeys_.SaveBindings(out);
    camera_.SaveState(out);
    // The movie player is the engine's: its record of now, not the thread's
    // copy, when there is one.
    if (engine_->movie) players_.movie = engine_->movie->SaveState();
    out.Bytes(players_.movie.data(), players_.movie.size());
    textDialog_.Save(out);
    calc_.SaveStore(kStoreGame, out);
    calc_.SaveStore(kStoreLocal, out);
    if (engineData_.save) engineData_.save(out);
    TThreadSettings s = settings_;
    s.frameEventFollows = 1;
    s.flashFollows = 1;
    s.Save(out);
    out.CountedString(frameEventLabel_);
    out.U8(readLogOff_ ? 1 : 0);
    fileViews_.WriteBlock(out);
    out.Bytes(players_.flash.data(), players_.flash.size());
}

bool TVekScript::ParseState(ByteReader& in, StagedState& st, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "thread state: " + what;
        return false;
    };
    // The bytes a block took, once a scratch copy has read it.
    auto since = [&](size_t from) { return in.Data().subspan(from, in.Position() - from); };

    st.stack = TScriptThread(name_);
    if (!st.stack.Load(in)) return fail("routine stack is damaged or cut short");

    st.reader = std::make_unique<TVekReader>(&engine_->files);
    if (!st.reader->LoadState(in)) return fail("script position does not fit the game's files");

    size_t at = in.Position();
    if (TVekPath scratch; !scratch.LoadState(in)) return fail("search folders are damaged");
    st.path = since(at);

    if (!st.backlog->LoadFromStream(in)) return fail("backlog is damaged or cut short");
    std::string why;
    if (!TSound::ParseState(in, st.sound, &why)) return fail(why);
    if (!ParseIndicators(in, *engine_, st.indicators)) return fail("an indicator's state does not read");

    st.graphic->SetSize(width_ > 0 ? width_ : 1, height_ > 0 ? height_ : 1);
    if (!st.graphic->LoadState(in, why)) return fail(why);

    at = in.Position();
    if (TVekSystemKey scratch; !scratch.LoadBindings(in, &why)) return fail("system keys are damaged");
    st.keys = since(at);
    at = in.Position();
    if (TCamera scratch; !scratch.LoadState(in)) return fail("camera record is cut short");
    st.camera = since(at);

    if (!in.Bytes(st.movie.data(), st.movie.size())) return fail("movie record is cut short");
    if (!st.dialog.Load(in)) return fail("text dialog record is cut short");

    // The stores' objects are made aside and join the scene only when the
    // whole state has read.
    st.game.SetReporting(false);
    st.local.SetReporting(false);
    if (!st.game.Load(in, why) || !st.local.Load(in, why)) return fail(why);

    if (engineData_.parse && !engineData_.parse(in)) return fail("the engine's data does not read");

    if (!st.settings.Load(in)) return fail("settings record is cut short");
    if (st.settings.frameEventFollows) st.frameLabel = in.CountedString();
    st.readOff = in.U8() != 0;
    if (!in.Ok()) return fail("ends early");
    st.fileView = TFileViewLog::ReadBlock(in);
    if (!st.fileView) return fail("file-view block is cut short");
    st.hasFlash = st.settings.flashFollows != 0;
    if (st.hasFlash && !in.Bytes(st.flash.data(), st.flash.size())) return fail("Flash record is cut short");
    return true;
}

void TVekScript::ApplyState(StagedState& st) {
    Reset();
    stack_ = std::move(st.stack);

    // The new reader takes over this thread's services and read tracking.
    st.reader->SetRegexService(services_.regex);
    st.reader->SetLineReplacer(services_.lineReplacer);
    if (services_.readLog)
        st.reader->SetLineEntered([this](const std::string& key, int32_t lines) { LineEntered(key, lines); });
    reader_ = std::move(st.reader);

    ByteReader path(st.path);
    path_.LoadState(path);
    Backlog() = std::move(*st.backlog);
    if (engine_->sound) engine_->sound->ApplyState(st.sound);

    st.graphic->RedrawScene = std::move(graphic_->RedrawScene);
    st.graphic->LoadPicture = std::move(graphic_->LoadPicture);
    st.graphic->TransitionAnimation = graphic_->TransitionAnimation;
    st.graphic->Overlay = graphic_->Overlay;
    graphic_ = std::move(st.graphic);

    ByteReader keys(st.keys);
    systemKeys_.LoadBindings(keys, nullptr);
    ByteReader camera(st.camera);
    camera_.LoadState(camera);
    players_.movie = st.movie;
    if (engine_->movie) engine_->movie->LoadState(players_.movie);
    textDialog_ = std::move(st.dialog);

    // The reset declared the predefined variables and made their objects;
    // taking over the saved stores frees those, then the saved objects
    // join the scene under the same names.
    calc_.OwnStore(kStoreGame).TakeOver(st.game);
    calc_.OwnStore(kStoreLocal).TakeOver(st.local);
    for (auto& object : st.factory.objects) {
        objects_.DeleteObject(object->Name);
        objects_.Add(std::move(object));
    }
    st.factory.objects.clear();
    ApplyIndicators(objects_, st.indicators);

    if (engineData_.apply) engineData_.apply();
    settings_ = std::move(st.settings);
    frameEventLabel_ = std::move(st.frameLabel);
    readLogOff_ = st.readOff;
    fileViews_.Apply(*st.fileView);
    // The saved Flash record is read past, never taken: no Flash movie ever
    // loads here, so the player comes back with nothing loaded and the next
    // save writes the reset record again.

    StopPlayMode();
    UpdateSelfFile();
    MarkAllDirty();
}

bool TVekScript::LoadState(ByteReader& in, std::string& error) {
    auto staged = std::make_unique<StagedState>(types_, *engine_);
    if (!ParseState(in, *staged, error)) return false;
    ApplyState(*staged);
    return true;
}

}  // namespace vek
