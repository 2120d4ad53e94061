// Modal forms as data: the engine's settings forms (configuration, start-up
// settings, gamepad, text dialogs) are a list of controls that the engine's
// screens fill and a controller that reacts to the player. A platform driver
// only shows the controls and reports what the player did, so every rule of
// a form lives with its screen and is tested without a display: the headless
// driver plays the player from the input script's "form" lines, the windowed
// driver draws the same controls with Dear ImGui.
//
// Texts are UTF-8. Ids are ASCII, written "page.control" ("volume.bgm",
// "system.fps", "voice.3.mute"); a control outside every page (the form's
// own buttons) has an id without a page part ("ok", "cancel").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

enum class FormControlKind : uint8_t {
    Page,     // a tab; `caption` is its title. Controls name their page by id.
    List,     // a drop-down list: `items`, `value` the chosen item (-1 none)
    Slider,   // `value` from `minimum` to `maximum`; `text` is its readout
    Check,    // a check box: `value` 0 or 1, `caption` beside it
    Button,   // `caption`; a click goes to the controller
    Label,    // static text: `text` (or `caption` when `text` is empty)
    Edit,     // one line of text: `text`, at most `maxLength` characters (0: any)
    Memo,     // several lines of text (lines separated by "\n")
    Picture,  // `width` x `height` pixels 0xAARRGGBB, drawn 1:1 unscaled
    Swatch,   // a colour: `value` 0xRRGGBB
    Scroll,   // a scroll bar: `value` from `minimum` to `maximum`
};

struct FormControl {
    std::string id;
    FormControlKind kind = FormControlKind::Label;
    std::string page;     // id of the page the control sits on; empty: the form itself
    std::string caption;  // UTF-8
    std::vector<std::string> items;
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 10;
    std::string text;
    int32_t maxLength = 0;
    bool visible = true;
    bool enabled = true;
    bool readOnly = false;  // edits and memos: shown, selectable, not typed in
    bool sameLine = false;  // laid out beside the control before it
    int32_t colour = -1;    // labels: the text colour 0xRRGGBB; -1 the form's own
    int32_t width = 0;      // pictures (pixels); other kinds: a width hint, 0 for the natural width
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t serial = 0;  // bumped whenever the pixels change, so drivers re-upload only then
};

// The form: its controls in layout order, and what the drivers need to run it.
struct Form {
    std::string caption;
    std::vector<FormControl> controls;
    std::string activePage;     // id of the page shown; empty: the first visible page
    std::string defaultButton;  // taken when the player does nothing (a headless run with no lines left)
    int32_t timerMs = 0;        // period of the controller's timer; 0: none
    // Bumped by every change made through the setters below; a driver redraws
    // an idle form only when it moved.
    uint64_t revision = 0;

    FormControl* Find(std::string_view id);
    const FormControl* Find(std::string_view id) const;
    FormControl& Add(FormControl control);

    // Setters for controllers: each bumps `revision` only when something changed.
    void SetValue(std::string_view id, int32_t value);
    void SetText(std::string_view id, const std::string& text);
    void SetCaption(std::string_view id, const std::string& caption);
    void SetItems(std::string_view id, const std::vector<std::string>& items);
    void SetVisible(std::string_view id, bool visible);
    void SetEnabled(std::string_view id, bool enabled);
    void SetPixels(std::string_view id, int32_t width, int32_t height, std::vector<uint32_t> pixels);
    int32_t Value(std::string_view id) const;
    std::string Text(std::string_view id) const;

    // The pages that are shown, in order, and the one in front (falling back
    // to the first shown page when the active one is hidden or unknown).
    std::vector<const FormControl*> VisiblePages() const;
    std::string FrontPage() const;
    // A control is shown when it and its page are visible.
    bool Shown(const FormControl& control) const;
};

// What the form's owner does when the player acts. The driver has already
// stored the new value in the control when Changed is called. Clicked and
// CloseBox answer whether the form closes now; a refused close leaves it
// open (a notice may be shown from inside the call: drivers call the
// controller outside their drawing, so nested dialogs are safe there).
class IFormController {
public:
    virtual ~IFormController() = default;
    virtual void Changed(Form& /*form*/, FormControl& /*control*/) {}
    virtual bool Clicked(Form& form, FormControl& button) = 0;
    virtual void PageShown(Form& /*form*/, const std::string& /*page*/) {}
    virtual void Timer(Form& /*form*/) {}
    virtual bool CloseBox(Form& /*form*/) { return true; }
    // The form is closed: by `button` (its id), or by the close box ("").
    virtual void Closed(Form& /*form*/, const std::string& /*button*/) {}
};

class IForms {
public:
    virtual ~IForms() = default;
    // Shows the form modally until the controller closes it; returns the id
    // of the button that closed it, "" for the close box. Before the game's
    // display exists the form gets a window of its own, closed again before
    // Run returns.
    virtual std::string Run(Form& form, IFormController& controller) = 0;
    // The colour chooser, opened on `rgb` (0xRRGGBB): true with the chosen
    // colour in *rgb, false when cancelled.
    virtual bool ChooseColour(uint32_t* rgb) = 0;
    // A file chooser for reading (`save` false) or writing: true with the
    // chosen path in *path. It never changes the working folder.
    virtual bool ChooseFile(const std::string& title, bool save, std::string* path) = 0;
};

}  // namespace vek
