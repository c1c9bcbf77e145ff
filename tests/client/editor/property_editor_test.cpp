// The property editor's data: record lines, dotted sub-fields, applied values and the lines they
// write, the read-only IDs, Sync after sorting and saving.
#include "editor/property_editor_model.h"
#include "editor/record_line.h"
#include "editor_fixture.h"

namespace {

// Three records of different lengths: Ogre has 21 arguments, Big Rat has an extra one at the end
// and Imp has two. Their IDs are out of order, so sorting is visible, and the comment line must
// not count as an object.
constexpr char kMonsters[] =
    "+MONSTERS\r\n"
    "; id name skin ...\r\n"
    "\t2,\tOgre,\togre,\t0.0.3,\t1.5,\t50,\t0,\t4,\t5,\t6,\t7,\t8,\t10,\t11,\t12,\t13,\t14,\tgrowl,\tpain,\t-"
    "1,\tNONE\r\n"
    "\t1,\t\"Big "
    "Rat\",\trat,\t5,\t2,\t10,\t0,\t1,\t1,\t2,\t3,\t1,\t4,\t5,\t6,\t7,\t8,\tsq,\tsq,\t-1,\tNONE,\textra\r\n"
    "\t3,\tImp\r\n"
    "-MONSTERS\r\n";

// Works on the model alone, with no window. Line numbers and property numbers are looked up by ID
// and label, so the tests do not depend on where a record or property stands.
class PropertyEditorTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        Write(WorldPath("monsters.txt"), kMonsters);
        ASSERT_GT(model.LoadFile(0), 0);
        // The list is built from the loaded text, so this has to follow LoadFile. Three objects
        // means that the comment and marker lines were passed over.
        ASSERT_EQ(model.BuildObjectList(), 3);
    }
    int Descriptor(const char* label) const {
        const auto props = model.File().properties;
        for (int i = 0; i < int(props.size()); ++i)
            if (std::string(props[i].label) == label) return i;
        return -1;
    }
    // The line in the text, not the row in the list, so sorting does not upset it. Gives -1 for an
    // unknown ID.
    int LineOf(const char* id) const {
        for (const ObjectRow& r : model.Objects())
            if (r.id == id) return r.line;
        return -1;
    }
    PropertyEditorModel model;
};

// Reading skips empty pieces, so "5..7" would come back as 5 and 7. Writing therefore fills a gap
// with 0 to keep the later pieces in place.
TEST(RecordLine, DottedFieldsSkipEmptyPiecesAndFillGaps) {
    std::vector<std::string> f;
    EXPECT_EQ(SplitDottedFields("..1..3.", f), 2);
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "3");
    EXPECT_EQ(SplitDottedFields("...", f), 0);
    // Eleven pieces are given and ten are kept.
    EXPECT_EQ(SplitDottedFields("1.2.3.4.5.6.7.8.9.10.11", f), 10);
    // The form with fixed buffers splits the same way and leaves the unused ones empty.
    char raw[kDottedFieldCount][kDottedFieldSize];
    char text[] = "4.5";
    EXPECT_EQ(SplitDottedFields(text, raw), 2);
    EXPECT_STREQ(raw[1], "5");
    EXPECT_STREQ(raw[2], "");

    EXPECT_EQ(SetDottedSubField("5", 2, "7"), "5.0.7");
    // Emptying the last piece drops it together with its dot, but the 0 before it stays.
    EXPECT_EQ(SetDottedSubField("5.0.7", 2, ""), "5.0");
    EXPECT_EQ(SetDottedSubField("", 0, ""), "");
    EXPECT_EQ(DottedSubField("1..3", 1), "3");

    // A semicolon starts a comment only outside quotes. The tab becomes a space.
    EXPECT_EQ(CleanRecordLine("a,\"b;c\"\t; rest"), "a,\"b;c\" ");
    // The line is cut at the control character. The literal is split because b is a hex digit and
    // would otherwise become part of the escape.
    EXPECT_EQ(CleanRecordLine("a\x01"
                              "b"),
              "a");
}

TEST_F(PropertyEditorTest, AppliedValuesRewriteTheWholeLine) {
    ASSERT_TRUE(model.SelectObject(LineOf("2")));
    EXPECT_EQ(model.Header(), "Properties for object #2 (Ogre)");
    // Applied in turn to the same record, so each case builds on the line the previous one wrote.
    // 300 and -5 are clamped to 255 and -1, and text that is no number counts as 0.
    const struct {
        const char* label;
        const char* typed;
        const char* stored;  // the property's value afterwards
    } cases[] = {
        {"Strength", "300", "255"},
        {"Wisdom", "-5", "-1"},
        {"Max HP", "abc", "0"},
        {"ColorTable", "7", "7"},
        {"Transparency", "", ""},
        {"Monster Name", "Grim Ogre", "Grim Ogre"},
        {"AI Command", "run;away", "run;away"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.ApplyValue(Descriptor(c.label), c.typed), ApplyResult::kApplied) << c.label;
        // Selecting again reads the arguments back from the rewritten line, so the check covers
        // what was really written.
        ASSERT_TRUE(model.SelectObject(LineOf("2")));
        EXPECT_EQ(model.ValueText(Descriptor(c.label)), c.stored) << c.label;
    }
    EXPECT_EQ(model.Args()[3], "0.0.7") << "the sub-field kept, the emptied last one dropped";
    // Values with a space or a semicolon gain quotes; without them the semicolon would start a
    // comment. Arguments that were not edited keep their values, though the spacing between them
    // changes.
    EXPECT_EQ(
        model.Line(LineOf("2")),
        "\t2,\t\"Grim Ogre\",\t\togre,\t\t0.0.7,\t1.5,\t0,\t0,\t4,\t5,\t6,\t7,\t8,\t255,11,\t12,\t13,\t-1,"
        "\t\tgrowl,\t\t\t\t\tpain,\t\t\t-1,\t\t\t\t\"run;away\",\t\t");
    EXPECT_TRUE(model.Modified());

    // Fewer arguments gain empty ones; more lose what lies beyond the last written argument.
    ASSERT_TRUE(model.SelectObject(LineOf("3")));
    EXPECT_EQ(model.ApplyValue(Descriptor("Max MP"), "9"), ApplyResult::kApplied);
    // Max MP is the seventh argument, so Imp's two are followed by four empty ones before the 9.
    EXPECT_EQ(model.Line(LineOf("3")).substr(0, 28), "\t3,\tImp,\t\t\t\t,\t\t\t,\t\t,\t\t,\t9,\t,");
    ASSERT_TRUE(model.SelectObject(LineOf("1")));
    EXPECT_EQ(model.ApplyValue(Descriptor("Max MP"), "9"), ApplyResult::kApplied);
    EXPECT_EQ(model.Line(LineOf("1")).find("extra"), std::string::npos);
    EXPECT_EQ(model.Objects().size(), 3u);
    model.Sync(1);
    EXPECT_EQ(model.Objects().size(), 3u) << "every rewritten line is still one record";
}

TEST_F(PropertyEditorTest, IdsAndQuotesAreNotWrittenThroughProperties) {
    ASSERT_TRUE(model.SelectObject(LineOf("2")));
    const std::string before = model.Text();
    EXPECT_EQ(model.ApplyValue(Descriptor("Monster ID #"), "9"), ApplyResult::kReadOnly);
    // Quotes mark where an argument such as "Big Rat" starts and ends, so a value that contains
    // them is refused.
    EXPECT_EQ(model.ApplyValue(Descriptor("AI Command"), "say \"hi\""), ApplyResult::kRefused);
    EXPECT_EQ(model.Text(), before);
}

TEST_F(PropertyEditorTest, SyncReselectsTheSameIdAfterSortingAndEditing) {
    // The first sort on a column runs upwards, and a second one on the same column turns it round.
    // Another column starts upwards again.
    model.SortObjects(0);
    EXPECT_EQ(model.Objects().front().id, "1");
    model.SortObjects(0);
    EXPECT_EQ(model.Objects().front().id, "3");
    model.SortObjects(1);
    EXPECT_EQ(model.Objects().front().name, "Big Rat");

    std::string text = model.Text();
    text.insert(text.find("\t3,\tImp"), "\t9,\tBat\r\n");
    model.SetText(text);
    model.Sync(2);
    EXPECT_EQ(model.Objects().size(), 4u);
    EXPECT_EQ(model.Objects().front().name, "Bat") << "the sort is kept";
    ASSERT_GE(model.SelectedLine(), 0);
    EXPECT_EQ(model.Args()[1], "Ogre");
}

TEST_F(PropertyEditorTest, SavingWritesTheTextAndAFailedSaveStaysModified) {
    ASSERT_TRUE(model.SelectObject(LineOf("2")));
    model.ApplyValue(Descriptor("Strength"), "42");
    ASSERT_TRUE(model.Save());
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(Read(WorldPath("monsters.txt")), model.Text());

    // Makes the text unsaved again after the good save, so there is something to lose when the
    // next one fails.
    model.ApplyValue(Descriptor("Strength"), "43");
    // A folder where the file should be cannot be written over.
    std::filesystem::remove(WorldPath("monsters.txt"));
    std::filesystem::create_directories(WorldPath("monsters.txt/x"));
    EXPECT_FALSE(model.Save());
    // The flag must outlast the failure, or the unsaved 43 could be dropped without a question.
    EXPECT_TRUE(model.Modified());
    EXPECT_EQ(model.LoadFile(3), -1) << "a missing file is not switched to";
    EXPECT_EQ(model.FileIndex(), 0);
}

TEST(PropertySchema, DisplayFormsAndPrompts) {
    const auto props = RecordFileAt(0).properties;
    // Has to return a reference, so an unknown label falls back to the first property.
    auto find = [&](const char* label) -> const PropertyDescriptor& {
        for (const PropertyDescriptor& d : props)
            if (std::string(d.label) == label) return d;
        return props[0];
    };
    // An unknown colour table keeps its number and is named as unknown. An unknown boot effect,
    // below, is shown as effect 0 instead.
    EXPECT_EQ(DisplayValue(find("ColorTable"), "40"), "40: unknown color table");
    EXPECT_EQ(DisplayValue(find("ColorTable"), "1"), "1: R-G swap");
    EXPECT_EQ(DisplayValue(find("Scale Factor"), "-8"), "20% of normal");
    EXPECT_EQ(DisplayValue(find("Scale Factor"), ""), "");
    EXPECT_EQ(DisplayValue(find("Transparency"), "1"), "Ghostly");
    EXPECT_EQ(KindPrompt(find("Strength")), "Enter a new numeric value. (between 0 and 255)");
    const auto items = RecordFileAt(1).properties;
    for (const PropertyDescriptor& d : items) {
        if (std::string(d.label) == "Boot Effect (0=none)") {
            EXPECT_EQ(DisplayValue(d, "0"), "0: No Effect");
            EXPECT_EQ(DisplayValue(d, "13"), "0: No Effect");
            EXPECT_EQ(DisplayValue(d, "10"), "10: Fly");
        }
        if (std::string(d.label) == "Equip Class") {
            // A class without a name is shown as its bare number.
            EXPECT_EQ(DisplayValue(d, "7"), "7");
            EXPECT_EQ(DisplayValue(d, "100"), "100: Strength Seed");
        }
        if (std::string(d.label) == "Spell Binding (0=none)") {
            EXPECT_EQ(DisplayValue(d, "800"), "800: Illegal Spell ID");
        }
    }
    // The key is the number before the equals sign, so the 1 after "2=" is not taken for it.
    EXPECT_EQ(ChoiceKey("0=monsters, 1=*.bmp, 2=1, 3=1", 1), "*.bmp");
}

}  // namespace
