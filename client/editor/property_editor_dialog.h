#pragma once
// The "Generic Property Editor Thingy" window: the records of one of the world's record files, the
// selected record's properties with an editor for one of them, and the file's text below.

#include "editor/property_editor_model.h"
#include "platform/dialog.h"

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
    void OnSync();
    void Close();

    PropertyEditorModel& Model() { return model_; }
    int SelectedDescriptor() const { return descriptor_; }

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { Close(); }
    const platform::MessageMap& GetMessageMap() const override;

private:
    void FillObjects();
    void FillProperties();
    void ShowValueEditor();
    void SetEditorText();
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
};

// The program's one property editor (created hidden on first use).
CPropertyEditorDlg& ThePropertyEditor();
// Shows the editor on a file (the chat command "props n").
void ShowPropertyEditor(platform::Window* parent, int file);
