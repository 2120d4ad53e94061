// The form model's lookups and setters (see Forms.h).
#include "platform/Forms.h"

#include <utility>

namespace vek {

FormControl* Form::Find(std::string_view id) {
    // Returns the first control with this id. A later control that reuses the id cannot be reached
    // by lookups or setters.
    for (FormControl& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

const FormControl* Form::Find(std::string_view id) const {
    for (const FormControl& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

FormControl& Form::Add(FormControl control) {
    controls.push_back(std::move(control));
    // Every add bumps revision, so anything that compares revision sees the new control.
    ++revision;
    return controls.back();
}

namespace {

template <typename T>
void Assign(Form& form, std::string_view id, T FormControl::*field, T value) {
    FormControl* c = form.Find(id);
    // An unknown id is ignored. Assigning an unchanged value leaves revision alone, so repeated
    // identical sets do not register as changes.
    if (!c || c->*field == value) return;
    c->*field = std::move(value);
    ++form.revision;
}

}  // namespace

void Form::SetValue(std::string_view id, int32_t value) { Assign(*this, id, &FormControl::value, value); }
void Form::SetText(std::string_view id, const std::string& text) { Assign(*this, id, &FormControl::text, text); }
void Form::SetCaption(std::string_view id, const std::string& caption) {
    Assign(*this, id, &FormControl::caption, caption);
}
void Form::SetItems(std::string_view id, const std::vector<std::string>& items) {
    Assign(*this, id, &FormControl::items, items);
}
void Form::SetVisible(std::string_view id, bool visible) { Assign(*this, id, &FormControl::visible, visible); }
void Form::SetEnabled(std::string_view id, bool enabled) { Assign(*this, id, &FormControl::enabled, enabled); }

void Form::SetPixels(std::string_view id, int32_t width, int32_t height, std::vector<uint32_t> pixels) {
    FormControl* c = Find(id);
    if (!c) return;
    // The whole pixel buffer is compared, so resending an identical image bumps neither serial nor
    // revision.
    if (c->width == width && c->height == height && c->pixels == pixels) return;
    c->width = width;
    c->height = height;
    c->pixels = std::move(pixels);
    // serial counts only image changes, which separates them from the other edits that bump
    // revision.
    ++c->serial;
    ++revision;
}

int32_t Form::Value(std::string_view id) const {
    const FormControl* c = Find(id);
    // A missing id reads as 0, the same as a control whose value really is 0.
    return c ? c->value : 0;
}

std::string Form::Text(std::string_view id) const {
    const FormControl* c = Find(id);
    return c ? c->text : std::string();
}

std::vector<const FormControl*> Form::VisiblePages() const {
    std::vector<const FormControl*> pages;
    for (const FormControl& c : controls)
        if (c.kind == FormControlKind::Page && c.visible) pages.push_back(&c);
    return pages;
}

std::string Form::FrontPage() const {
    const std::vector<const FormControl*> pages = VisiblePages();
    // activePage is honoured only when it names a visible page. Otherwise the first visible page
    // in the order added is used, and an empty string is returned when there is none.
    for (const FormControl* p : pages)
        if (p->id == activePage) return p->id;
    return pages.empty() ? std::string() : pages.front()->id;
}

bool Form::Shown(const FormControl& control) const {
    if (!control.visible) return false;
    if (control.page.empty()) return true;
    // A page id that names no control hides the control, just as a hidden page does.
    const FormControl* page = Find(control.page);
    return page && page->visible;
}

}  // namespace vek
