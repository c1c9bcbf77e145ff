#pragma once
// The "Generic Property Editor Thingy" window: the records of one of the world's record files, the
// selected record's properties with an editor for one of them, and the file's text below.

#include <cstdint>

#include "editor/property_choices.h"
#include "editor/property_editor_model.h"
#include "editor/property_preview.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

// The window's controls.
namespace property_editor_ids {
inline constexpr int kIdcFiles = 1501, kIdcObjects = 1502, kIdcProperties = 1503, kIdcHeader = 1504,
                     kIdcPrompt = 1505, kIdcValue = 1506, kIdcValueList = 1507, kIdcNew = 1508,
                     kIdcCopy = 1509, kIdcDelete = 1510, kIdcSync = 1511, kIdcStatus = 1512, kIdcText = 1513,
                     kIdcChoices = 1514, kIdcPreview = 1515, kIdcBrowse = 1516;
}

class CPropertyEditorDlg : public platform::Dialog {
public:
    CPropertyEditorDlg();

    // Switches to file 0..3 (clamped); the file list falls back when the switch is refused.
    void SelectFile(int file);
    // Reads the file into the text window; -1 when the author cancelled, 0 when it cannot be read.
    int LoadDataFile(int file);
    // 1 go on, 0 cancelled (or the save failed).
    int QuerySaveText();

    void OnObjectChosen(int row);
    void OnPropertyChosen(int row);
    void OnValueTyped(const std::string& text);
    void OnValuePicked(int index);
    // A row of the choice list chosen (a click).
    void OnChoicePicked(int row);
    const ChoiceList& Choices() const { return choices_; }
    const PropertyPreview& Preview() const { return preview_; }
    void OnPaint();
    // The 100 ms timer: animates a spell's sparkles.
    void OnTimer(std::uintptr_t id);
    bool TimerRunning() const { return timerRunning_; }
    void OnSync();
    void Close();

    PropertyEditorModel& Model() { return model_; }
    int SelectedDescriptor() const { return descriptor_; }

    // The splitter between the editors and the text: its top in client pixels.
    int SplitterTop() const { return splitY_; }
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnGetMinMaxInfo(platform::MinMaxInfo* info);
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnMouseMove(std::uint32_t keys, platform::Point p);
    void OnLButtonUp(std::uint32_t keys, platform::Point p);

    bool OnInitDialog() override;
    // Enter and Escape do nothing; the close box closes.
    void OnOK() override {}
    void OnCancel() override {}
    const platform::MessageMap& GetMessageMap() const override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void FillObjects();
    void FillProperties();
    void ShowValueEditor();
    void FillChoices(const PropertyDescriptor& d, const std::string& value);
    void LayOut();
    // What a property's kind or role does to the preview, with the property's value.
    void TakeIntoPreview(const PropertyDescriptor& d, const std::string& value);
    void RefreshPreview();
    bool OnSplitter(platform::Point p) const;
    void SetEditorText();
    // Takes the author's hand edits of the text window into the model, keeping the selection.
    void TakeHandEdits();
    // Rewrites the selected object's line in the text window and puts the caret on it.
    void ReplaceObjectLine();
    void ApplyToText(const std::string& text);
    void SetState0();
    void OnFileList();
    void OnEditChange();
    void OnComboChange();
    void OnNotYet();
    void OnListNotify(platform::NotifyHeader* header, std::intptr_t* result);

    PropertyEditorModel model_;
    int descriptor_ = -1;
    int propertyRow_ = -1;
    bool ignoreEdit_ = false;
    bool selectingItself_ = false;  // a list selection the editor makes is no choice of the author
    ChoiceList choices_;
    PropertyPreview preview_;
    int lastChoice_ = -1;
    std::uint32_t lastSoundTick_ = 0;
    platform::Font textFont_;
    int splitY_ = -1;
    bool dragging_ = false;
    bool timerRunning_ = false;
};

// The program's one property editor (created hidden on first use).
CPropertyEditorDlg& ThePropertyEditor();
// Shows the editor on a file (the chat command "props n").
void ShowPropertyEditor(platform::Window* parent, int file);
