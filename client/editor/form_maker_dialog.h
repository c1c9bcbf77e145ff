#pragma once
// The "Form Maker": an empty sprite-sheet template (a grid of cells in the sheets' transparent
// colour) that the author saves as a bitmap to paint in.

#include <string>

#include "image/cdib.h"
#include "platform/dialog.h"

inline constexpr int kMaxFormCell = 1024;
inline constexpr int kMaxFormSide = 4096;
inline constexpr int kIdcFormCellHeight = 2101, kIdcFormCellWidth = 2102, kIdcFormColumns = 2103,
                     kIdcFormRows = 2104, kIdcFormShadow = 2105, kIdcFormGrid = 2106, kIdcFormCreate = 2107,
                     kIdcFormFile = 2109, kIdcFormSave = 2110, kIdcFormStatus = 2111;

struct FormLayout {
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;
    int rows = 0;
    bool shadowLine = false;
    bool mapGrid = false;
};
// Empty when the layout is usable, else why not (cells of 1..1024 pixels, sheets of at most 4096).
std::string FormLayoutProblem(const FormLayout& layout);
// Draws the template into picture (made with the game palette); 0 when the layout is refused.
int BuildFormTemplate(const FormLayout& layout, CDIB& picture);

class CFormMakerDlg : public platform::Dialog {
public:
    CFormMakerDlg();
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnCreateForm();
    void OnSaveFile();
    void OnWidthTyped();
    const CDIB& Template() const { return template_; }
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    const platform::MessageMap& GetMessageMap() const override;

private:
    CDIB template_;
    bool widthTyped_ = false;
    bool filling_ = false;
};
