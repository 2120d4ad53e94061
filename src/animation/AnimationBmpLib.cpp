// TAnimationBMP: lifecycle, picture and sound entries, default motions.
#include "animation/AnimationBmpLib.h"

#include <algorithm>
#include <cstdio>

#include "animation/MotionDataManager.h"
#include "base/Names.h"
#include "graphics/uARGB8888Manager.h"

namespace vek {

namespace {

// The extension a picture entry's kind stands for.
std::string_view KindExtension(uint8_t kind) {
    // Kinds 2 and 3 both map to ".png". An unknown kind gives an empty extension, which matches no
    // loader in LoadPictureEntry.
    switch (kind) {
    case 0: return ".bmp";
    case 1: return ".jpg";
    case 2:
    case 3: return ".png";
    case 4: return ".m";
    case 5: return ".argb";
    case 6: return ".b";
    default: return "";
    }
}

std::string_view Extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return name.substr(dot);
}

}  // namespace

// ---- entries ---------------------------------------------------------------

TABMPImageData10::TABMPImageData10() = default;
// Clear returns the image to the cache that lent it before the entry goes away.
TABMPImageData10::~TABMPImageData10() { Clear(); }

void TABMPImageData10::Clear() {
    if (Image) {
        // The image is released to the cache it came from before the pointer is dropped.
        if (Cache) Cache->Release(Image);
        Image.reset();
    }
    Cache = nullptr;
    Nested.reset();
    Movie.reset();
    Link = nullptr;
}

void TABMPImageData10::SetName(std::string name) {
    Name = std::move(name);
    FoldedName = FoldCase(Name);
    // The keyword checks run on the folded name.
    NameMessageAlpha = NameWithinKeyword(FoldedName, "*mesalpha");
    NameMessageSurface = NameWithinKeyword(FoldedName, "*messurface");
    IsLinkTarget = !FoldedName.empty() && FoldedName.front() == '@';
    LinkTo.clear();
    if (FoldedName.starts_with("*link")) {
        const size_t comma = FoldedName.find(',');
        if (comma != std::string::npos) {
            const size_t end = FoldedName.find(',', comma + 1);
            // LinkTo is the text between the first and second comma. For example, "*link,@eye,2"
            // and "*link,@eye" both give "@eye", and "*link" with no comma gives an empty LinkTo.
            LinkTo = FoldedName.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
        }
    }
}

int32_t TABMPImageData10::Width() const {
    // A nested animation's size takes priority. Without one it is the picture's size, or 0 when
    // nothing loaded.
    if (Nested) return Nested->Width();
    const TARGB8888* p = Picture();
    return p ? p->Width() : 0;
}

int32_t TABMPImageData10::Height() const {
    if (Nested) return Nested->Height();
    const TARGB8888* p = Picture();
    return p ? p->Height() : 0;
}

int32_t TABMPImageData10::FrameCount() const {
    // A movie's length is clamped to INT32_MAX. A nested animation reports its own length, and a
    // still picture counts as one frame.
    if (Movie) return static_cast<int32_t>(std::min<uint32_t>(Movie->Length(), INT32_MAX));
    if (Nested) return Nested->Length();
    return 1;
}

// ---- lifecycle -------------------------------------------------------------

TAnimationBMP::TAnimationBMP(IAnimationSound* sound) : Sound(sound) {
    Data = std::make_shared<TABMPData10>();
    Reset();
}

TMotionDataManager& TAnimationBMP::Motions() {
    // A cache set through UseCaches is used when present. Otherwise this player creates its own on
    // first use and keeps it.
    if (motions_) return *motions_;
    if (!ownMotions_) ownMotions_ = std::make_unique<TMotionDataManager>();
    return *ownMotions_;
}

TARGB8888Manager& TAnimationBMP::Images() {
    if (images_) return *images_;
    if (!ownImages_) ownImages_ = std::make_unique<TARGB8888Manager>();
    return *ownImages_;
}

TAnimationBMP::~TAnimationBMP() {
    ClearEntries();
    ReleaseData();
}

void TAnimationBMP::ReleaseData() {
    // Data a cache never gave out (the empty data of a new player) is simply
    // dropped; no cache is made for it.
    TMotionDataManager* cache = motions_ ? motions_ : ownMotions_.get();
    // Shared data goes back through the same cache that Motions() would return, so a cache set
    // from outside is the one released to.
    if (Data && cache) cache->Release(Data);
    Data.reset();
}

void TAnimationBMP::ClearEntries() {
    for (auto& p : Pictures) p->Clear();
    Pictures.clear();
    for (auto& s : Sounds)
        if (s->Pcm && Sound) Sound->ReleaseWave(s->Pcm);
    Sounds.clear();
}

void TAnimationBMP::Reset() {
    // Entries and data are released before the new empty data is made, so old cache references are
    // dropped first.
    ClearEntries();
    ReleaseData();
    Name = "none";
    Data = std::make_shared<TABMPData10>();
    // The key is built after Name becomes "none", so an unloaded player's data is keyed from that
    // name.
    Data->Name = FullName() + "_Data";
    dataShared_ = false;
    lastError_.clear();
    loadedPixels_ = 0;
    Version = 11;
    Volume = 255;
    SoundGroup = 2;
    Speed = 1.0f;
    LipGain = 1.0f;
    CollisionList.Clear();
    ResetClocks();
    PlayMotion(0);
    LastMotion = -1;
}

void TAnimationBMP::ResetClocks() {
    Motion = 0;
    for (int i = 0; i < kMaxLayers; ++i) {
        // A key of -1 marks a layer with no current key.
        LayerKey[i] = -1;
        LayerTime[i] = 0;
        LayerWait[i] = 0;
    }
}

void TAnimationBMP::SetNesting(int depth) { nesting_ = depth; }

bool TAnimationBMP::Fail(std::string message) {
    // The message is prefixed with the player's name. The call always returns false, so loaders
    // can return it directly.
    lastError_ = Name + ": " + std::move(message);
    return false;
}

// ---- entry files -----------------------------------------------------------

bool TAnimationBMP::LoadPictureEntry(TABMPImageData10& entry, int index, TMemoryStream& stream, size_t length,
                                     std::string_view fileName) {
    entry.Clear();
    // The end is clamped to the stream size. The stream is left there at the end whatever the
    // outcome.
    const size_t end = std::min(stream.Size(), stream.Position() + length);
    std::string name;
    if (!fileName.empty()) {
        name = fileName;
        // A file name that already carries its kind's extension is used as
        // it stands, so it shares the image cache with the loose file.
        const std::string_view ext = KindExtension(entry.Kind);
        // A name without its kind's extension gets one appended. For example, "eye" of kind 1
        // becomes "eye.jpg".
        if (!SameName(Extension(name), ext)) name += ext;
    } else {
        char buf[32];
        // With no file name, index 3 gives FullName() + "_Image_ImgDat3" plus the kind's
        // extension.
        std::snprintf(buf, sizeof buf, "_Image_ImgDat%d", index);
        name = FullName() + buf;
        name += KindExtension(entry.Kind);
    }
    const std::string ext = FoldCase(Extension(name));
    bool ok = false;
    // An empty entry never loads.
    if (length == 0) {
        ok = false;
    } else if (ext == ".bmp" || ext == ".jpg" || ext == ".png" || ext == ".argb") {
        TARGB8888Manager& images = Images();
        const uint64_t decodes = images.DecodeCount();
        entry.Image = images.Get(&stream, length, name);
        entry.Cache = &images;
        // Pixels are counted only when this call decoded the image, so a picture shared through
        // the cache counts once. Going over MaxLoadPixels hands the image back and records the
        // error.
        if (entry.Image && images.DecodeCount() != decodes) {
            // The product is taken in 64 bits so that large sides cannot overflow.
            const int64_t pixels = int64_t{entry.Image->Width()} * entry.Image->Height();
            if (*pixelBudget_ + pixels > MaxLoadPixels) {
                images.Release(entry.Image);
                entry.Image.reset();
                lastError_ = Name + ": pictures exceed " + std::to_string(MaxLoadPixels) + " pixels";
            } else {
                *pixelBudget_ += pixels;
            }
        }
        ok = entry.Image != nullptr;
    } else if (ext == ".m") {
        ok = LoadMovie(entry, stream.Bytes().subspan(stream.Position(), end - stream.Position()));
    } else if (ext == ".b") {
        // Nesting stops below kMaxNesting. Deeper entries load nothing and return false.
        if (nesting_ + 1 < kMaxNesting) {
            auto nested = std::make_unique<TAnimationBMP>(Sound);
            nested->SetNesting(nesting_ + 1);
            nested->random_ = random_;
            nested->messageAlpha_ = messageAlpha_;
            nested->UseCaches(&Motions(), &Images());
            // The nested player shares the caches, the sound interface and the pixel-budget
            // pointer, so one budget covers the whole tree of animations.
            nested->pixelBudget_ = pixelBudget_;
            // The nested player reads a copy of just this entry's bytes, so it cannot read past
            // the entry.
            TMemoryStream inner(std::vector<uint8_t>(stream.Bytes().begin() + static_cast<ptrdiff_t>(stream.Position()),
                                                     stream.Bytes().begin() + static_cast<ptrdiff_t>(end)));
            if (nested->Load(inner, name)) {
                entry.Nested = std::move(nested);
                ok = true;
            }
        }
    }
    stream.Seek(end);
    return ok;
}

bool TAnimationBMP::LoadMovie(TABMPImageData10& entry, std::span<const uint8_t> bytes) {
    auto movie = std::make_unique<TARGB8888Movie>();
    if (!movie->Load(bytes)) {
        lastError_ = Name + ": the motion movie does not load: " + movie->Movie().Error();
        return false;
    }
    // The movie's frame bitmap counts against the load's pixels like a
    // decoded picture.
    const int64_t pixels = int64_t{movie->Picture()->Width()} * movie->Picture()->Height();
    // An over-budget movie is dropped before it is stored, and the budget is left unchanged.
    if (*pixelBudget_ + pixels > MaxLoadPixels) {
        lastError_ = Name + ": pictures exceed " + std::to_string(MaxLoadPixels) + " pixels";
        return false;
    }
    *pixelBudget_ += pixels;
    entry.Movie = std::move(movie);
    return true;
}

bool TAnimationBMP::LoadSoundEntry(TABMPSoundData10& entry, int index, std::span<const uint8_t> bytes) {
    // The raw bytes are kept even when there is no sound interface or nothing to decode.
    entry.File = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    if (!Sound || bytes.empty()) return false;
    std::string name = entry.FileName;
    if (name.empty()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "_Sound_SndDat%d", index);
        name = FullName() + buf;
    }
    // Kind 0 is named ".wav" and every other kind ".ogg".
    name += entry.Kind == 0 ? ".wav" : ".ogg";
    entry.Pcm = Sound->DecodeWave(bytes, entry.Kind, name);
    return entry.Pcm != nullptr;
}

bool TAnimationBMP::LoadEmbeddedPicture(int index, TMemoryStream& stream, std::string_view fileName) {
    if (index < 0 || index >= static_cast<int>(Pictures.size())) return false;
    TABMPImageData10& entry = *Pictures[static_cast<size_t>(index)];
    const std::string ext = FoldCase(Extension(fileName));
    // An unrecognised extension leaves the entry's previous kind as it was.
    if (ext == ".bmp") entry.Kind = 0;
    else if (ext == ".jpg") entry.Kind = 1;
    else if (ext == ".png") entry.Kind = 2;
    else if (ext == ".m") entry.Kind = 4;
    else if (ext == ".argb") entry.Kind = 5;
    else if (ext == ".b") entry.Kind = 6;
    entry.FileName = fileName;
    // The picture takes every remaining byte of the stream, or none when the position is already
    // past the end.
    const size_t length = stream.Size() - std::min(stream.Position(), stream.Size());
    const bool ok = LoadPictureEntry(entry, index, stream, length, fileName);
    // Links are resolved again, because the replaced entry may now hold a nested animation or
    // different targets.
    ResolveLinks();
    return ok;
}

void TAnimationBMP::ResolveLinks() {
    // Links are looked up from the root, depth first through the nested
    // animations; every nested player below the root gets the same root.
    struct Walk {
        // The walk checks this level's targets before descending into nested animations, and depth
        // bounds the recursion.
        static const TABMPImageData10* Find(const TAnimationBMP& a, const std::string& name, int depth) {
            for (const auto& p : a.Pictures)
                if (p->IsLinkTarget && p->FoldedName == name) return p.get();
            if (depth >= kMaxNesting) return nullptr;
            for (const auto& p : a.Pictures)
                if (p->Nested)
                    if (const TABMPImageData10* f = Find(*p->Nested, name, depth + 1)) return f;
            return nullptr;
        }
        static void Resolve(TAnimationBMP& a, TAnimationBMP& root, int depth) {
            a.root_ = &root;
            for (auto& p : a.Pictures) {
                // Each link is cleared first, so a target that no longer exists leaves no stale
                // pointer.
                p->Link = nullptr;
                if (!p->LinkTo.empty()) p->Link = const_cast<TABMPImageData10*>(Find(root, p->LinkTo, 0));
                if (p->Nested && depth < kMaxNesting) Resolve(*p->Nested, root, depth + 1);
            }
        }
    };
    Walk::Resolve(*this, *this, 0);
}

// ---- default motions -------------------------------------------------------

bool TAnimationBMP::LoadPicture(TMemoryStream& stream, std::string_view fileName) {
    Reset();
    const std::string_view ext = Extension(fileName);
    // The name keeps any folder and drops only the extension.
    Name = std::string(fileName.substr(0, fileName.size() - ext.size()));
    Data->Name = FullName() + "_Data";
    auto entry = std::make_unique<TABMPImageData10>();
    entry->SetName("ImgDat0");
    const size_t length = stream.Size() - std::min(stream.Position(), stream.Size());
    // The entry is loaded under the file's own name, so it shares the image
    // cache with every other user of that file.
    std::string name(fileName);
    const std::string folded = FoldCase(ext);
    bool ok = false;
    if (length > 0 && (folded == ".bmp" || folded == ".jpg" || folded == ".png" || folded == ".argb")) {
        entry->Image = Images().Get(&stream, length, name);
        entry->Cache = &Images();
        ok = entry->Image != nullptr;
        if (!ok) lastError_ = Name + ": the picture does not decode";
    } else if (length > 0 && folded == ".m") {
        entry->Kind = 4;
        ok = LoadMovie(*entry, stream.Bytes().subspan(stream.Position(), length));
        // LoadMovie reads from a span, so the stream is moved to its end here by hand.
        stream.Seek(stream.Size());
    } else {
        lastError_ = Name + ": the picture does not decode";
    }
    Pictures.push_back(std::move(entry));
    // One motion is added even when the picture fails, so PlayMotion(0) always has a motion to
    // play.
    Data->Motions.emplace_back().Layers.push_back(DefaultLayer());
    BuildPictureMotion(0);
    PlayMotion(0);
    return ok;
}

void TAnimationBMP::BuildPictureMotion(int motion) {
    // Nothing is built without a picture in the first entry or without an existing layer in the
    // motion.
    if (Pictures.empty() || !Pictures[0]->Picture()) return;
    if (motion < 0 || motion >= static_cast<int>(Data->Motions.size())) return;
    TABMPMotion10& m = Data->Motions[static_cast<size_t>(motion)];
    if (m.Layers.empty()) return;
    m.Layers.assign(1, DefaultLayer());
    TABMPLayer10& layer = m.Layers[0];
    const TABMPImageData10& entry = *Pictures[0];
    const int32_t frames = entry.FrameCount();
    TABMPKey& k0 = layer.Keys[0];
    k0.Time = 0;
    k0.SrcX = k0.SrcY = k0.SrcW = k0.SrcH = 0;
    k0.X = k0.Y = 0;
    k0.FrameTime = 0;
    k0.Type = 2;
    k0.Blend = 1;
    // The last key lands at 1000 when there are 50 frames or fewer, and otherwise at the frame
    // count. For example, 1 frame gives 1000 and 120 frames give 120.
    MoveKey(layer, 1, (frames <= 50 ? 1000 : frames) - layer.Keys[1].Time, true);
    TABMPKey& k1 = layer.Keys[1];
    k1.FrameTime = frames;
    k1.Type = 2;
    k1.Blend = 1;
    k1.Event = 1;
    k1.Arg[0] = 0;
    Data->Width = entry.Width();
    Data->Height = entry.Height();
    Data->Prepare();
}

void TAnimationBMP::SetFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    Reset();
    Data->Motions.emplace_back();
    TABMPLayer10& layer = Data->Motions[0].Layers.emplace_back(DefaultLayer());
    TABMPKey& k0 = layer.Keys[0];
    k0.Time = 0;
    k0.X = static_cast<int16_t>(x1);
    k0.Y = static_cast<int16_t>(y1);
    // The width and height are the corner differences, truncated to 16 bits like the position.
    k0.W = static_cast<int16_t>(x2 - x1);
    k0.H = static_cast<int16_t>(y2 - y1);
    k0.Tint = color & 0xFFFFFF;
    // The top byte is the opacity and the low 24 bits the tint. For example, 0x80FF0000 gives
    // opacity 0x80 and tint 0xFF0000.
    k0.Opacity = static_cast<uint8_t>(color >> 24);
    k0.Type = 1;
    k0.Blend = 1;
    TABMPKey& k1 = layer.Keys[1];
    // The second key ends the rectangle's motion at time 1000 with the same event as
    // BuildPictureMotion's last key.
    k1.Time = 1000;
    k1.Event = 1;
    k1.Arg[0] = 0;
    Data->Prepare();
    PlayMotion(0);
}

}  // namespace vek
