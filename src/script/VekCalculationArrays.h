// Storage of script variables: every variable is an array of up to four
// dimensions (a plain variable has one element) of integers, strings or object
// names.
//
// Object arrays that own their objects create and destroy scene objects
// through IValueObjectFactory, which the interpreter connects to its scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteStream.h"
#include "script/VekCalculationValues.h"

namespace vek {

enum TElementType : uint8_t {
    kElementInteger = 0,
    kElementString = 1,
    kElementObject = 2,
    kElementNone = 3,  // saved form only: a variable without storage
};

// The scene behind owning object variables.
class IValueObjectFactory {
public:
    virtual ~IValueObjectFactory() = default;
    // Creates a scene object of the type under `objectName` for the variable.
    virtual bool CreateObject(std::string_view typeName, std::string_view variableName,
                              std::string_view objectName) = 0;
    virtual bool DestroyObject(std::string_view objectName) = 0;
    // Writes the object's own state after its name in a saved store.
    virtual void SaveObjectState(ByteWriter& out, std::string_view objectName) = 0;
    // Creates the object and reads its state; false when the state does not
    // read (the rest of the stream cannot be trusted then).
    virtual bool LoadObjectState(ByteReader& in, std::string_view typeName,
                                 std::string_view objectName) = 0;
};

// Declarations may not ask for more elements than this. Integer arrays of this
// size take 16 MB; a larger product is a script fault, not a wish.
inline constexpr int64_t kMaxArrayElements = int64_t{1} << 22;
// Each element of an owning object array is a scene object of its own.
inline constexpr int64_t kMaxOwnedObjects = int64_t{1} << 16;

class TValueArrayCustom {
public:
    explicit TValueArrayCustom(uint8_t elementType) : elementType_(elementType) {}
    virtual ~TValueArrayCustom() = default;
    TValueArrayCustom(const TValueArrayCustom&) = delete;
    TValueArrayCustom& operator=(const TValueArrayCustom&) = delete;

    // Resizes to `count` elements; new elements are 0, empty or (for owning
    // object arrays) freshly created objects; removed owned objects are
    // destroyed.
    virtual void SetLength(int32_t count) = 0;
    // Reads element `n` (in range) into `out` with its type and both parts.
    virtual void GetElement(int32_t n, TReturnValue& out) const = 0;
    // Writes element `n` (in range): integers take the integer part, strings
    // and objects the text part.
    virtual void SetElement(int32_t n, const TReturnValue& value) = 0;
    // Every element to 0, empty string or empty object name.
    virtual void ResetElements() = 0;
    virtual void SaveElements(ByteWriter& out) const = 0;
    // Reads `count` elements; false on a short or damaged stream.
    virtual bool LoadElements(ByteReader& in, int32_t count) = 0;

    // Flat element number of an index list (index 0 being the last written),
    // in the 32-bit arithmetic scripts have always had; -1 when outside.
    int32_t ElementNumber(const int32_t index[4]) const;

    uint8_t ElementType() const { return elementType_; }
    int32_t Count() const { return count_; }

    std::string variableName;   // as written in the declaration
    std::string objectTypeName; // object arrays only
    uint8_t referenceFlag = 0;  // object arrays: 1 when the elements only name objects
    int32_t ownerLevel = 0;     // object arrays: level of the declaration
    int32_t dims[4] = {1, 1, 1, 1};

protected:
    uint8_t elementType_;
    int32_t count_ = 0;
};

class TValueArrayInteger final : public TValueArrayCustom {
public:
    TValueArrayInteger() : TValueArrayCustom(kElementInteger) {}
    void SetLength(int32_t count) override;
    void GetElement(int32_t n, TReturnValue& out) const override;
    void SetElement(int32_t n, const TReturnValue& value) override;
    void ResetElements() override;
    void SaveElements(ByteWriter& out) const override;
    bool LoadElements(ByteReader& in, int32_t count) override;
    int32_t& At(int32_t n) { return items_[static_cast<size_t>(n)]; }

private:
    std::vector<int32_t> items_;
};

class TValueArrayString final : public TValueArrayCustom {
public:
    TValueArrayString() : TValueArrayCustom(kElementString) {}
    void SetLength(int32_t count) override;
    void GetElement(int32_t n, TReturnValue& out) const override;
    void SetElement(int32_t n, const TReturnValue& value) override;
    void ResetElements() override;
    void SaveElements(ByteWriter& out) const override;
    bool LoadElements(ByteReader& in, int32_t count) override;

private:
    std::vector<std::string> items_;
};

class TValueArrayObject final : public TValueArrayCustom {
public:
    explicit TValueArrayObject(IValueObjectFactory* factory)
        : TValueArrayCustom(kElementObject), factory_(factory) {}
    // Growing an owning array names each new element "<level>_<name>,<n>" and
    // creates it; shrinking destroys the removed elements' objects.
    void SetLength(int32_t count) override;
    void GetElement(int32_t n, TReturnValue& out) const override;
    void SetElement(int32_t n, const TReturnValue& value) override;
    void ResetElements() override;
    void SaveElements(ByteWriter& out) const override;
    // Rebuilds the names without creating objects; an owning array has each
    // object recreated from its saved state by the factory.
    bool LoadElements(ByteReader& in, int32_t count) override;

    bool Owning() const { return referenceFlag == 0; }
    const std::string& Name(int32_t n) const { return items_[static_cast<size_t>(n)]; }
    void SetReporting(bool on) { reporting_ = on; }
    // Where the objects go from now on (a store staged during a load is
    // taken over by the live one).
    void SetFactory(IValueObjectFactory* factory) { factory_ = factory; }

private:
    IValueObjectFactory* factory_;
    std::vector<std::string> items_;
    bool reporting_ = true;
};

// Creates the storage class for an element type (nullptr for other types).
std::unique_ptr<TValueArrayCustom> NewValueArray(uint8_t elementType, IValueObjectFactory* factory);

}  // namespace vek
