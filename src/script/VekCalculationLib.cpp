// Variables of TVekCalculation: reference parsing, lookup, reads, writes,
// declarations and the store-level operations.
#include "script/VekCalculationLib.h"

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/VekCalculationFrame.h"

namespace vek {

// The factory goes only to the three own stores; SetOverrides never passes it on, so an override
// store keeps whatever factory its owner gave it.
TVekCalculation::TVekCalculation(IValueObjectFactory* objects) { SetObjectFactory(objects); }

TVekCalculation::~TVekCalculation() = default;

void TVekCalculation::SetObjectFactory(IValueObjectFactory* objects) {
    for (auto& s : own_) s.SetObjectFactory(objects);
}

TVekCalculation::EvalFrame& TVekCalculation::Frame(int depth) {
    while (frames_.size() <= static_cast<size_t>(depth)) frames_.push_back(std::make_unique<EvalFrame>());
    return *frames_[static_cast<size_t>(depth)];
}

void TVekCalculation::Report(const char* utf8Message, std::string_view tail) {
    // Undefined-variable messages follow this object's flag. ReportStore instead follows the flag
    // of the store involved, which may be another thread's override.
    if (!reporting_) return;
    std::string m = Sjis(utf8Message);
    m.append(tail);
    ReportError(m);
}

void TVekCalculation::ReportStore(const TValue& store, const char* utf8Message, std::string_view tail) {
    if (!store.Reporting()) return;
    std::string m = Sjis(utf8Message);
    m.append(tail);
    ReportError(m);
}

// ---- stores ------------------------------------------------------------

TValue& TVekCalculation::OwnStore(int store) {
    // Store numbers 1..3 map to own_[0..2], and any other number falls back to the game store; for
    // example, OwnStore(0) and OwnStore(7) both return own_[1]. Overrides are never consulted
    // here, unlike Store.
    return own_[store >= kStoreSystem && store <= kStoreLocal ? store - 1 : kStoreGame - 1];
}

TValue* TVekCalculation::Store(int store) {
    if (store < kStoreSystem || store > kStoreLocal) return nullptr;
    TValue* o = overrides_[store - 1];
    // A non-null override replaces the thread's own store for every lookup, read, write,
    // declaration, save and load that goes through Store.
    return o ? o : &own_[store - 1];
}

void TVekCalculation::SetOverrides(TValue* system, TValue* game, TValue* local) {
    overrides_[0] = system;
    overrides_[1] = game;
    overrides_[2] = local;
}

void TVekCalculation::SetReporting(bool on) {
    reporting_ = on;
    // The flag is set on the effective stores, so while an override is in place it is the other
    // thread's store whose flag changes.
    for (int s = kStoreSystem; s <= kStoreLocal; ++s) Store(s)->SetReporting(on);
}

void TVekCalculation::SaveStore(int store, ByteWriter& out) {
    // An unknown store number writes nothing and gives no error.
    if (TValue* s = Store(store)) s->Save(out);
}

bool TVekCalculation::LoadStore(int store, ByteReader& in, std::string& error) {
    TValue* s = Store(store);
    if (!s) {
        error = "variable store: no store number " + std::to_string(store);
        return false;
    }
    return s->Load(in, error);
}

void TVekCalculation::ClearStore(int store) {
    if (TValue* s = Store(store)) s->Clear();
}

// Store(kStoreLocal) is never null, because 3 is always in range.
void TVekCalculation::RemoveLevelsAbove(int level) { Store(kStoreLocal)->DeleteLevelsAbove(level); }

// ---- references --------------------------------------------------------

namespace {

// Position of the bracket that closes the one at `open`, counting square
// brackets outside quotes; the end of the text when it never closes.
size_t MatchingBracket(std::string_view s, size_t open) {
    // Depth counts the bracket at `open` itself. Tracing "a[b[1]]" with open=1: depth is 1 at 1, 2
    // at 3, back to 1 at 5, and 0 at 6, so 6 is returned. Brackets between quotes are skipped.
    int depth = 0;
    bool quoted = false;
    for (size_t i = open; i < s.size(); i = NextCharPos(s, i)) {
        char c = s[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) return i;
    }
    return s.size();
}

}  // namespace

bool TVekCalculation::ParseRef(std::string_view text, int level, bool evaluateIndices, RefView& out) {
    out = RefView{};
    std::string_view s = text;
    // Only one leading sign character is taken. With "--a" the name becomes "-a".
    if (!s.empty() && (s[0] == '+' || s[0] == '-' || s[0] == '^')) {
        out.sign = s[0];
        s.remove_prefix(1);
    }
    // A reference that does not end in ']' has no index list, and the whole trimmed rest is the
    // name.
    if (s.empty() || s.back() != ']') {
        out.name = TrimView(s);
        return true;
    }
    size_t nameEnd = s.size(), open = s.size();
    for (size_t i = 0; i < s.size(); i = NextCharPos(s, i)) {
        char c = s[i];
        // The name ends at the first '{', '"', '[' or '(', but the index list always begins at the
        // first '['. So "f(x)[1]" gets the name "f" and the list "1".
        if (nameEnd == s.size() && (c == '{' || c == '"' || c == '[' || c == '(')) nameEnd = i;
        if (c == '[') {
            open = i;
            break;
        }
    }
    out.name = TrimView(s.substr(0, nameEnd));
    // The text ends in ']' but contains no '[' (for example "a]"), so the whole text is kept as
    // the name.
    if (open == s.size()) return true;
    const size_t close = MatchingBracket(s, open);
    std::string_view list = s.substr(open + 1, close - open - 1);

    // Split at commas outside quotes and brackets; the first four items are
    // used and the last of them becomes index 0.
    std::string_view items[4];
    int n = 0, depth = 0;
    bool quoted = false;
    size_t start = 0;
    // Splitting stops after four items. An empty list "a[]" still gives one empty item, so count
    // is 1.
    for (size_t i = 0; n < 4; i = NextCharPos(list, i)) {
        if (i >= list.size()) {
            items[n++] = list.substr(start);
            break;
        }
        const char c = list[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c == ',' && depth == 0) {
            items[n++] = list.substr(start, i - start);
            start = i + 1;
        }
    }
    out.count = n;
    if (!evaluateIndices) return true;
    // Each index is evaluated into the current frame's scratch value. EvaluateNested runs in a
    // deeper frame, which leaves this frame's buffers in place.
    EvalFrame& f = Frame(depth_);
    for (int k = 0; k < n; ++k) {
        EvaluateNested(items[k], level, f.index);
        // Items are stored in reverse order, and only their integer parts are kept. "a[1,2,3]"
        // gives index {3,2,1,0} with count 3.
        out.index[n - 1 - k] = f.index.integer;
    }
    return true;
}

TValueAdr TVekCalculation::ParseReference(std::string_view reference, int level) {
    RefView r;
    ParseRef(reference, level, true, r);
    TValueAdr a;
    // The view points into the caller's text, so the name is copied into the returned address.
    a.name.assign(r.name);
    for (int k = 0; k < 4; ++k) a.index[k] = r.index[k];
    a.indexCount = r.count;
    a.sign = r.sign;
    return a;
}

TVekCalculation::Located TVekCalculation::Locate(std::string_view name, int level) {
    // fold_ is shared and is overwritten by every lookup, so the folded name is only valid until
    // the next one.
    FoldCaseInto(name, fold_);
    return LocateFolded(fold_, NameHash(fold_), level);
}

TVekCalculation::Located TVekCalculation::LocateFolded(std::string_view folded, uint32_t hash, int level) {
    Located at;
    // The first hit wins: a local at exactly `level` hides a game variable of the same name, and a
    // game variable hides a system one. When nothing matches, store stays null, kind stays
    // kStoreNone, and data() returns null.
    if (TValue* s = Store(kStoreLocal); (at.index = s->Find(folded, hash, static_cast<int16_t>(level))) >= 0) {
        at.store = s;
        at.kind = kStoreLocal;
    } else if (s = Store(kStoreGame); (at.index = s->Find(folded, hash, 0)) >= 0) {
        at.store = s;
        at.kind = kStoreGame;
    } else if (s = Store(kStoreSystem); (at.index = s->Find(folded, hash, 0)) >= 0) {
        at.store = s;
        at.kind = kStoreSystem;
    }
    return at;
}

// ---- reads and writes --------------------------------------------------

void TVekCalculation::ReadVariable(std::string_view text, int level, TReturnValue& out) {
    RefView r;
    ParseRef(text, level, true, r);
    ReadLocated(Locate(r.name, level), r, text, out);
}

void TVekCalculation::ReadLocated(const Located& at, const RefView& r, std::string_view text, TReturnValue& out) {
    TValueData* d = at.data();
    // An unknown name, or an entry without storage, yields an invalid value and a message naming
    // the full reference text.
    if (!d || !d->storage) {
        Report("未定義の変数：", text);
        out.SetInvalid();
        return;
    }
    TValueArrayCustom& s = *d->storage;
    if (!(d->access & kAccessRead)) {
        ReportStore(*at.store, "変数に読み込みロックがかかっています:", s.variableName);
        out.SetInvalid();
        return;
    }
    const int32_t n = s.ElementNumber(r.index);
    // An index outside the array reads as integer 0 rather than as invalid, so the expression goes
    // on.
    if (n < 0) {
        ReportStore(*at.store, "範囲外の配列を読み込もうとしました:", s.variableName);
        out.SetInteger(0);
        return;
    }
    s.GetElement(n, out);
    // Signs act only on integers, and '+' changes nothing. '-' wraps, so INT_MIN stays INT_MIN;
    // '^' is bitwise not, so 5 gives -6.
    if (out.type == kValueInteger && (r.sign == '-' || r.sign == '^'))
        out.SetInteger(r.sign == '-' ? static_cast<int32_t>(0u - static_cast<uint32_t>(out.integer)) : ~out.integer);
}

bool TVekCalculation::WriteVariable(std::string_view reference, int level, const TReturnValue& value) {
    RefView r;
    ParseRef(reference, level, true, r);
    return WriteLocated(Locate(r.name, level), r, reference, value);
}

bool TVekCalculation::WriteLocated(const Located& at, const RefView& r, std::string_view reference,
                                   const TReturnValue& value) {
    TValueData* d = at.data();
    if (!d || !d->storage) {
        Report("未定義の変数：", reference);
        return false;
    }
    TValueArrayCustom& s = *d->storage;
    // The write lock is checked before the index, so a locked variable reports the lock even when
    // the index is out of range.
    if (!(d->access & kAccessWrite)) {
        ReportStore(*at.store, "変数に書き込みロックがかかっています:", s.variableName);
        return false;
    }
    const int32_t n = s.ElementNumber(r.index);
    if (n < 0) {
        ReportStore(*at.store, "範囲外の配列に書き込もうとしました:", s.variableName);
        return false;
    }
    // The reference's sign is not applied when writing.
    s.SetElement(n, value);
    return true;
}

TReturnValue TVekCalculation::GetVariable(std::string_view reference, int level) {
    TReturnValue v;
    ResolveText(TrimView(reference), level, v);
    return v;
}

void TVekCalculation::ResolveOperand(TReturnValue& value, int level) {
    if (value.type != kValueUnresolved) return;
    // The text is copied because ResolveText writes into `value`, which would otherwise overwrite
    // the text it is still reading.
    const std::string text = value.text;
    ResolveText(TrimView(text), level, value);
}

bool TVekCalculation::AssignVariable(std::string_view reference, int level, const TReturnValue& value) {
    // Invalid and unresolved values are refused silently, with no message.
    if (value.type == kValueInvalid || value.type == kValueUnresolved) return false;
    return WriteVariable(reference, level, value);
}

bool TVekCalculation::IncrementVariable(std::string_view reference, int level, int32_t delta) {
    RefView r;
    ParseRef(reference, level, true, r);
    return IncrementLocated(Locate(r.name, level), r, reference, delta);
}

bool TVekCalculation::IncrementLocated(const Located& at, const RefView& r, std::string_view reference,
                                       int32_t delta) {
    TValueData* d = at.data();
    if (!d || !d->storage) {
        Report("未定義の変数：", reference);
        return false;
    }
    TValueArrayCustom& s = *d->storage;
    // The checks run in a fixed order: read lock, then range, then write lock. Whichever fails
    // first decides the message.
    if (!(d->access & kAccessRead)) {
        ReportStore(*at.store, "変数に読み込みロックがかかっています:", s.variableName);
        return false;
    }
    const int32_t n = s.ElementNumber(r.index);
    if (n < 0) {
        ReportStore(*at.store, "範囲外の配列を読み込もうとしました:", s.variableName);
        return false;
    }
    if (!(d->access & kAccessWrite)) {
        ReportStore(*at.store, "変数に書き込みロックがかかっています:", s.variableName);
        return false;
    }
    if (s.ElementType() == kElementInteger) {
        int32_t& v = static_cast<TValueArrayInteger&>(s).At(n);
        // Unsigned addition wraps, so 2147483647 + 1 becomes -2147483648.
        v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(delta));
        return true;
    }
    // A string element is written back with its text unchanged.
    TReturnValue& v = Frame(depth_).index;
    // The frame's scratch value is reused. ParseRef has already consumed the indices it held.
    s.GetElement(n, v);
    v.integer = static_cast<int32_t>(static_cast<uint32_t>(v.integer) + static_cast<uint32_t>(delta));
    s.SetElement(n, v);
    return true;
}

bool TVekCalculation::SetVariable(int store, std::string_view name, int32_t index, const TReturnValue& value,
                                  int level) {
    TValue* s = Store(store);
    if (!s) return false;
    FoldCaseInto(name, fold_);
    const int i = s->Find(fold_, NameHash(fold_), static_cast<int16_t>(store == kStoreLocal ? level : 0));
    if (i < 0 || !s->At(static_cast<size_t>(i)).storage) {
        ReportStore(*s, "変数が宣言されていません:", name);
        return false;
    }
    TValueArrayCustom& a = *s->At(static_cast<size_t>(i)).storage;
    // The index is checked against the flat element count, not against separate dimensions.
    if (index < 0 || index >= a.Count()) {
        ReportStore(*s, "範囲外の配列に書き込もうとしました:", a.variableName);
        return false;
    }
    a.SetElement(index, value);
    return true;
}

TValueArrayCustom* TVekCalculation::FindStorage(int store, std::string_view name, int level) {
    TValue* s = Store(store);
    if (!s) return nullptr;
    FoldCaseInto(name, fold_);
    const int i = s->Find(fold_, NameHash(fold_), static_cast<int16_t>(store == kStoreLocal ? level : 0));
    // A found entry without storage also gives nullptr.
    return i < 0 ? nullptr : s->At(static_cast<size_t>(i)).storage.get();
}

// ---- declarations ------------------------------------------------------

int TVekCalculation::FindVariable(std::string_view reference, int level) {
    RefView r;
    // Index expressions are not evaluated, so any `++` or nested reads inside them do not run.
    ParseRef(TrimView(reference), level, false, r);
    return Locate(r.name, level).kind;
}

bool TVekCalculation::Declare(std::string_view reference, std::string_view typeName, uint8_t referenceFlag,
                              uint16_t accessFlags, int store, uint8_t elementType, int level) {
    TValue* s = Store(store);
    // Element types above kElementObject are rejected before anything is parsed.
    if (!s || elementType > kElementObject) return false;
    RefView r;
    // Indices are evaluated here because they give the array's dimensions.
    ParseRef(TrimView(reference), level, true, r);
    // Declaration fails when the name is already visible anywhere in the lookup order. For
    // example, a local cannot be declared with the name of an existing game variable.
    if (r.name.empty() || Locate(r.name, level).kind != kStoreNone) return false;
    const auto storeLevel = static_cast<int16_t>(store == kStoreLocal ? level : 0);
    FoldCaseInto(r.name, fold_);
    const uint32_t hash = NameHash(fold_);
    if (s->Find(fold_, hash, storeLevel) >= 0) return false;

    int32_t dims[4];
    int64_t count = 1;
    // Owning object arrays are limited by kMaxOwnedObjects, and every other array by
    // kMaxArrayElements.
    const bool owning = elementType == kElementObject && referenceFlag == 0;
    for (int k = 0; k < 4; ++k) {
        // Missing sizes, and sizes of 1 or less, become 1. "a[2,3]" has index {3,2}, so dims
        // become {3,2,1,1} and count is 6. The limit is checked after each product.
        dims[k] = k < r.count && r.index[k] > 1 ? r.index[k] : 1;
        count *= dims[k];
        if (count > (owning ? kMaxOwnedObjects : kMaxArrayElements)) {
            ReportStore(*s, "配列の要素数が多すぎます:", r.name);
            return false;
        }
    }
    TValueData d;
    d.level = storeLevel;
    d.access = accessFlags;
    d.hash = hash;
    // The folded name and its hash are stored so that later Find calls can match without folding
    // again.
    d.foldedName = fold_;
    d.storage = NewValueArray(elementType, s->ObjectFactory());
    TValueArrayCustom& a = *d.storage;
    a.variableName.assign(r.name);
    for (int k = 0; k < 4; ++k) a.dims[k] = dims[k];
    if (elementType == kElementObject) {
        a.objectTypeName.assign(typeName);
        a.referenceFlag = referenceFlag;
        // The declaring level is recorded even when the store is not the local one.
        a.ownerLevel = level;
        static_cast<TValueArrayObject&>(a).SetReporting(s->Reporting());
    }
    a.SetLength(static_cast<int32_t>(count));
    s->Add(std::move(d));
    return true;
}

bool TVekCalculation::DeleteVariable(std::string_view reference, int level) {
    RefView r;
    ParseRef(TrimView(reference), level, false, r);
    const Located at = Locate(r.name, level);
    // Deletion fails silently when the name is not visible or the variable lacks the delete flag.
    if (!at.store || !(at.data()->access & kAccessDelete)) return false;
    at.store->Delete(static_cast<size_t>(at.index));
    return true;
}

bool TVekCalculation::ResetVariable(std::string_view reference, int level) {
    RefView r;
    ParseRef(TrimView(reference), level, false, r);
    const Located at = Locate(r.name, level);
    TValueData* d = at.data();
    if (!d || !d->storage) {
        Report("未定義の変数：", reference);
        return false;
    }
    if (!(d->access & kAccessWrite)) {
        ReportStore(*at.store, "変数に書き込みロックがかかっています:", d->storage->variableName);
        return false;
    }
    // Any index in the reference is ignored, and every element of the variable is reset.
    d->storage->ResetElements();
    return true;
}

}  // namespace vek
