// The prompt for the name of a new form: Form_WND_Layout ("Form_WND", "Form Name") and
// Form_WND, whose "Save" and close box hand the focus to the owner and close the window. The opener
// gives the title and the save Save runs (Opened.save).
#pragma once

#include "app/project/catalogue/form_wnd_layout.h"

namespace zy {

class Form_WND : public Form_WND_Layout {
  public:
    using Form_WND_Layout::Form_WND_Layout;
    XBP_CLASS(Form_WND, Form_WND_Layout);
    // The layout's window centred on its parent, its captions collected, then shown.
    void create() override;

  protected:
    void createLayout() override;
};

}  // namespace zy
