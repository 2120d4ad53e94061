// The scene: every object a script names (pictures, windows, sounds, files,
// the service markers) is a TVekObjectDataCustom kept by the interpreter's
// TVekObjectManager, found by name on every object command.
//
// This unit holds the object base with its view transform fields and virtual
// operations, the name cache and the manager's keeping of objects (add,
// find, delete, swap, clear). The table of object types, which makes the
// objects, sits with the command families (commands/ObjectTypeTable.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteStream.h"
#include "graphics/ARGB8888CellDrawLib.h"

namespace vek {

// Hash of a normalised object name: each byte times ((index + 1) & 255).
int32_t ObjectNameHash(std::string_view normalized);

class TVekObjectDataCustom {
public:
    TVekObjectDataCustom(std::string name, uint8_t typeId, uint8_t layer);
    virtual ~TVekObjectDataCustom() = default;
    TVekObjectDataCustom(const TVekObjectDataCustom&) = delete;
    TVekObjectDataCustom& operator=(const TVekObjectDataCustom&) = delete;

    virtual void Reset();
    virtual std::string Describe() const { return {}; }
    virtual bool SaveState(ByteWriter&) { return true; }
    virtual bool LoadState(ByteReader&) { return true; }
    virtual void Update(uint32_t /*inputMask*/, int32_t /*step*/) {}
    // Adds this frame's draw commands.
    virtual void Draw(IDrawCommands& /*draw*/, uint32_t /*showMask*/) {}
    // Whether Draw would now add, into `draw`, the same commands as when it
    // last drew there (the view is set as for Draw). Only a class that can
    // vouch for it says so: one that draws nothing (DrawsNothing) does,
    // every other class answers false unless it overrides this.
    virtual bool DrawsAsBefore(const IDrawCommands& /*draw*/, uint32_t /*showMask*/) const { return DrawsNothing(); }
    // Notes what Draw just drew from, for DrawsAsBefore (the view is set as
    // for Draw); false when the object cannot vouch for its drawing.
    virtual bool RecordDrawn(const IDrawCommands& draw, uint32_t showMask) { return DrawsAsBefore(draw, showMask); }
    // True for a class whose Draw adds nothing whatever its state (a plain
    // object, a list, a file, the indicators the thread draws itself):
    // handing it out or stepping it cannot change what the scene draws.
    virtual bool DrawsNothing() const;
    // Whether the last Update left all that Draw follows from as it was.
    // Only a class that can tell says so; the others answer false, and the
    // scene then asks every object again on the next frame.
    virtual bool UpdateKeptDrawing() const { return DrawsNothing(); }
    // Pointer events in object coordinates; MouseMove is true when the
    // object reacts (hover).
    virtual void MouseClick(uint32_t /*inputMask*/, uint32_t /*buttons*/, int /*x*/, int /*y*/) {}
    // `buttons` holds 8 while the pointer's left button is down.
    virtual bool MouseMove(uint32_t /*inputMask*/, uint32_t /*buttons*/, int /*x*/, int /*y*/) { return false; }
    virtual void Reload() {}
    virtual void Remember() {}
    virtual int32_t Priority() const { return -10000; }
    virtual bool HitTest(uint32_t /*inputMask*/, int /*x*/, int /*y*/) { return false; }
    virtual bool IsBlocking() const { return false; }
    // Cursor navigation: the object's anchor point and order value when it
    // takes part (enabled, input groups meeting the mask, an anchor offset).
    virtual bool NavAnchor(uint32_t /*inputMask*/, int32_t& /*x*/, int32_t& /*y*/, int32_t& /*order*/) const {
        return false;
    }
    // Exchanges what the object shows or holds (its worker) with an object
    // of the same class; names, types and layers stay. False for kinds that
    // hold nothing to exchange.
    virtual bool SwapContents(TVekObjectDataCustom& /*other*/) { return false; }

    float ViewX = 0, ViewY = 0;
    float ViewScaleX = 1, ViewScaleY = 1;
    float ViewRotation = 0;
    float CachedSin = 0, CachedCos = 1, CachedAngle = 0;
    std::string Name;
    uint8_t TypeId;
    uint8_t Layer;
    int32_t NameHash;

private:
    friend class TVekObjectManager;
    // The manager's draw pass that last visited the object, its place in
    // that pass and whether it was drawn.
    uint64_t drawnPass_ = 0;
    uint32_t drawnAt_ = 0;
    bool drawnThen_ = false;
};

// A ring of recent (normalised name -> object) pairs in front of the scan.
class TObjectNameCache {
public:
    explicit TObjectNameCache(size_t slots) : slots_(slots) {}
    void Put(std::string_view key, int32_t hash, TVekObjectDataCustom* object);
    TVekObjectDataCustom* Get(std::string_view key, int32_t hash) const;
    void Remove(std::string_view key);
    void Clear();

private:
    struct Slot {
        TVekObjectDataCustom* object = nullptr;
        std::string key;
        int32_t hash = 0;
    };
    std::vector<Slot> slots_;
    size_t position_ = 0;
};

class TVekObjectManager {
public:
    TVekObjectManager();
    ~TVekObjectManager();

    // Takes the object; false (and the object is freed) when it is null or
    // its name is taken.
    bool Add(std::unique_ptr<TVekObjectDataCustom> object);
    // Every operation that hands out an object to be changed (IndexOf for
    // At, Find, At, ObjectsAt) or changes one itself marks the scene
    // changed (see DrawsAsBefore); the const ones do not.
    int IndexOf(std::string_view name);
    TVekObjectDataCustom* Find(std::string_view name);
    // The first object of a type, for the thread's own objects that draw
    // nothing in the scene (its indicators): the scene is marked changed
    // only when the object found draws.
    TVekObjectDataCustom* FirstOfType(uint8_t typeId);
    bool Delete(std::string_view name);
    void Clear();
    // Two objects of one type exchange their contents under their names (a
    // script's \swap). False when either is missing, the types differ or
    // the type holds nothing to exchange.
    bool Swap(std::string_view first, std::string_view second);
    void SetNavigationWeights(int32_t along, int32_t across);
    void SetCamera(float x, float y, float scaleX, float scaleY, float rotation);

    bool DeleteObject(std::string_view name);
    // Writes the object's state; false when there is no such object.
    bool SaveObject(std::string_view name, ByteWriter& out);
    // Reads a new object's state and keeps the object only when the state
    // reads.
    bool LoadObject(std::unique_ptr<TVekObjectDataCustom> object, ByteReader& in);

    // ---- the frame ----
    // The screen size the camera turns about.
    void SetScreenSize(int32_t width, int32_t height) {
        screenWidth_ = width;
        screenHeight_ = height;
        MarkChanged();
    }
    // Marks the scene changed by the objects' steps, except where an object
    // tells that its step left its drawing as it was.
    void Update(uint32_t inputMask, int32_t step, uint16_t layers);
    void Draw(IDrawCommands& draw, uint32_t showMask, uint16_t layers, bool drawFixed);
    // True when Draw with these arguments would add the same commands, in
    // the same order, as the last Draw did: the same objects are visited in
    // the same places and each drawn one vouches for its own commands.
    //
    // Once every object has vouched, the answer stands without asking them
    // again for as long as the scene is not marked changed, the camera
    // stands and no picture anywhere changes: every way to an object that
    // can change it marks the scene (the list's changes, handing an object
    // out, pointer clicks, hover an object reacts to, a step that moves an
    // object), and so must the holder of anything else the objects' drawing
    // follows from (MarkChanged).
    bool DrawsAsBefore(const IDrawCommands& draw, uint32_t showMask, uint16_t layers, bool drawFixed);
    // Something the objects' drawing follows from, outside the scene, has
    // changed (the engine's screen size or message opacity): they are asked
    // again on the next DrawsAsBefore.
    void MarkChanged() { ++changes_; }
    // Has every object visited by the last Draw note what it drew from, so
    // that DrawsAsBefore can answer for the next frame. Worth its cost only
    // when the scene seems to hold; until it is called after a Draw,
    // DrawsAsBefore answers false.
    // False, with the notes left unfinished, at the first object that cannot
    // vouch for its drawing.
    bool RecordDrawn();
    // The object that reacted to the pointer (the lowest of several), or
    // nullptr.
    // nullptr. `buttons` is handed to every object (8: the left button is
    // held).
    TVekObjectDataCustom* MouseMove(uint32_t inputMask, int x, int y, uint16_t layers, uint32_t buttons = 0);
    void Click(uint32_t inputMask, uint32_t buttons, int x, int y, uint16_t layers);
    // Objects under the point, highest first, up to the first blocking one.
    std::vector<TVekObjectDataCustom*> ObjectsAt(uint32_t inputMask, int x, int y, uint16_t layers);
    void ReloadAll();
    // Indices into the object list, highest priority first.
    const std::vector<int32_t>& SortedOrder();
    // The point (x, y) as the object sees it through its view transform.
    void ToObject(TVekObjectDataCustom& object, int x, int y, int& ox, int& oy) const;

    // ---- cursor navigation ----
    struct TPoint {
        int32_t x = 0, y = 0;
    };
    // The next anchor in a direction (dirX, dirY each -1, 0 or 1); the point
    // stays when there is none.
    TPoint NavigateDirection(int32_t x, int32_t y, uint32_t inputMask, int32_t dirX, int32_t dirY, int32_t maxX,
                             int32_t maxY);
    // Tab-like movement by +-1 or +-100 (to the next hundred-group).
    TPoint NavigateOrder(int32_t x, int32_t y, uint32_t inputMask, int32_t step);

    size_t Count() const { return objects_.size(); }
    TVekObjectDataCustom& At(size_t i) {
        MarkChanged();
        return *objects_[i];
    }
    const TVekObjectDataCustom& At(size_t i) const { return *objects_[i]; }
    int32_t NavAlongWeight() const { return navAlong_; }
    int32_t NavAcrossWeight() const { return navAcross_; }
    bool OrderDirty() const { return orderDirty_; }

    float CameraX = 0, CameraY = 0, CameraScaleX = 1, CameraScaleY = 1, CameraRotation = 0;

private:
    struct TAnchor {
        int32_t x, y, order;
    };
    std::vector<TAnchor> Anchors(uint32_t inputMask) const;
    void SetView(TVekObjectDataCustom& o, bool camera) const;

    TObjectNameCache nameCache_{16};
    std::vector<int32_t> sortedOrder_;
    std::vector<int32_t> sortKeys_;  // the priority of each entry of sortedOrder_
    int32_t screenWidth_ = 800, screenHeight_ = 600;
    int32_t navAlong_ = 1, navAcross_ = 10;
    bool orderDirty_ = true;
    // The last Draw: its pass number (0: none yet), arguments and how many
    // objects it visited.
    uint64_t drawPass_ = 0;
    uint64_t recordedPass_ = 0;  // the pass whose objects last noted what they drew
    const IDrawCommands* drawnTarget_ = nullptr;
    uint32_t drawnShowMask_ = 0;
    uint16_t drawnLayers_ = 0;
    bool drawnFixed_ = false;
    uint32_t drawnCount_ = 0;
    // Raised by every change that may reach what the objects draw.
    uint64_t changes_ = 1;
    // What stood when every object last vouched for the last pass (valid
    // while its pass is the last Draw's): the change count, the camera and
    // the pictures' serial count.
    struct TVouched {
        uint64_t pass = 0;
        uint64_t changes = 0;
        uint64_t serials = 0;
        float camera[5] = {};
    };
    TVouched vouched_;
    void Vouched();
    bool StillVouched() const;
    std::vector<std::unique_ptr<TVekObjectDataCustom>> objects_;
    std::string key_;  // scratch for normalised names
};

}  // namespace vek
