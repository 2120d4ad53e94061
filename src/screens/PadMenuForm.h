// The gamepad settings form over the gamepad model (input/PadMenuLib.h):
// which pad button does which mouse function, the pointer speed and the
// stick dead zone, written to the pad component's file by "設定完了".
#pragma once

#include <string>

#include "input/PadMenuLib.h"
#include "platform/Forms.h"

namespace vek {

struct TEngineContext;
class IForms;

class TPadMenuForm final : public IFormController {
public:
    // Reads the file at `path` (a missing one gives the defaults).
    TPadMenuForm(const TEngineContext& engine, std::string path);

    Form& GetForm() { return form_; }
    const TPadMenu& Model() const { return model_; }
    // True once "設定完了" wrote the file.
    bool Saved() const { return saved_; }

    void Changed(Form& form, FormControl& control) override;
    bool Clicked(Form& form, FormControl& button) override;

private:
    void Build();
    void ShowModel();

    const TEngineContext& engine_;
    std::string path_;
    TPadMenu model_;
    Form form_;
    bool saved_ = false;
};

// Shows the form modally; true when the file was written.
bool RunPadMenuForm(const TEngineContext& engine, IForms& forms, const std::string& path);

}  // namespace vek
