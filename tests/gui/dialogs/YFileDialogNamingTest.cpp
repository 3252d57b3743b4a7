/*
 * Checks the naming rules of YFileDialogNaming without any window: a filter's display text and
 * single extension, how save mode completes a typed name, how a selected file shows in the name
 * edit, what ok decides for a name in a real folder, and that the current filter index stays in
 * the list. Each table row builds its own naming object from a save flag and a filter list, and
 * prints its input on failure.
 */
#include "gui/dialogs/YFileFilter.h"

#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

namespace
{

// One extension, so save mode has a single extension to append and to strip.
const std::vector<YFileFilter> PresetFilters{YFileFilter::Make("Preset files", "ypresets")};
// Two extensions given out of order: the display text sorts them, and there is no single
// extension, so nothing gets appended.
const std::vector<YFileFilter> TwoExtensionFilters{YFileFilter::Make("Curves", "ycurve;xml")};

} // namespace

TEST(YFileDialogNaming, FiltersShowTheirSortedExtensions)
{
    EXPECT_EQ(PresetFilters[0].GetDisplayText(), YString("Preset files (ypresets)"));
    EXPECT_EQ(TwoExtensionFilters[0].GetDisplayText(), YString("Curves (xml;ycurve)"));
    EXPECT_EQ(YFileFilter::Make("All files", "").GetDisplayText(), YString("All files"));
    EXPECT_EQ(PresetFilters[0].GetSingleExtension(), YString("ypresets"));
    EXPECT_EQ(TwoExtensionFilters[0].GetSingleExtension(), YString());
}

TEST(YFileDialogNaming, SaveModeAppendsTheSingleExtensionOnlyWhenMissingAndNeverMakesABareDotFile)
{
    struct Case
    {
        const std::vector<YFileFilter>* filters;
        const char* typed;
        const char* name;
    };
    // The extension is matched without regard to case and only at the end, so "a.xml" and
    // "a.ypresets.bak" still get it appended; surrounding spaces are trimmed, and a blank name
    // stays empty rather than becoming ".ypresets".
    for (const Case& c :
         {Case{&PresetFilters, "a", "a.ypresets"}, Case{&PresetFilters, "a.ypresets", "a.ypresets"},
          Case{&PresetFilters, "A.YPresets", "A.YPresets"}, Case{&PresetFilters, "a.xml", "a.xml.ypresets"},
          Case{&PresetFilters, "a.ypresets.bak", "a.ypresets.bak.ypresets"},
          Case{&PresetFilters, "  Organ  ", "Organ.ypresets"}, Case{&PresetFilters, "", ""},
          Case{&PresetFilters, "   ", ""}, Case{&TwoExtensionFilters, "a", "a"}, Case{nullptr, "a", "a"}})
    {
        YFileDialogNaming naming(true, c.filters);
        EXPECT_EQ(naming.GetFileName(c.typed), YString(c.name)) << c.typed;
    }
}

TEST(YFileDialogNaming, ASelectedFileShowsWithoutTheSingleExtension)
{
    struct Case
    {
        const std::vector<YFileFilter>* filters;
        const char* selected;
        const char* shown;
    };
    // Stripping ignores case too; without a single extension, or without filters, the name shows
    // whole.
    for (const Case& c : {Case{&PresetFilters, "b.YPRESETS", "b"}, Case{&PresetFilters, "b.ypresets", "b"},
                          Case{&PresetFilters, "b.xml", "b.xml"}, Case{&TwoExtensionFilters, "c.xml", "c.xml"},
                          Case{nullptr, "d.ypresets", "d.ypresets"}})
    {
        YFileDialogNaming naming(true, c.filters);
        EXPECT_EQ(naming.GetShownName(c.selected), YString(c.shown)) << c.selected;
    }
}

TEST(YFileDialogNaming, OkFinishesOnlyOnAFileName)
{
    YTestFolder folder("yk-filedialog");
    folder.WriteFile("old.ypresets", "x");
    folder.WriteFile("song.txt", "x");
    folder.MakeFolder("Organs");
    YString directory = folder.Path();
    YFileDialogNaming save(true, &PresetFilters);
    YFileDialogNaming open(false, nullptr);
    using Outcome = YFileDialogNaming::Outcome;
    struct Case
    {
        YFileDialogNaming* naming;
        const char* name;
        Outcome outcome;
    };
    // Save completes "old" to "old.ypresets", which exists, hence the question; in open mode a
    // folder or a missing name is no file to finish on.
    for (const Case& c : {Case{&save, "new", Outcome::Finish}, Case{&save, "old", Outcome::AskToRewrite},
                          Case{&save, "", Outcome::SelectAFile}, Case{&save, " ", Outcome::SelectAFile},
                          Case{&open, "song.txt", Outcome::Finish}, Case{&open, "missing.txt", Outcome::SelectAFile},
                          Case{&open, "Organs", Outcome::SelectAFile}, Case{&open, "", Outcome::SelectAFile}})
        EXPECT_EQ(c.naming->CheckOk(directory, c.name), c.outcome) << c.name;
}

TEST(YFileDialogNaming, TheCurrentFilterStaysInsideTheList)
{
    std::vector<YFileFilter> filters{YFileFilter::Make("Presets", "ypresets"), YFileFilter::Make("Curves", "ycurve")};
    YFileDialogNaming naming(true, &filters);
    naming.SetCurrentFilter(1);
    EXPECT_EQ(naming.GetFileName("a"), YString("a.ycurve"));
    // Both 2 and -1 lie outside the two filters; after both calls the index is still 1.
    naming.SetCurrentFilter(2);
    naming.SetCurrentFilter(-1);
    EXPECT_EQ(naming.GetCurrentFilterIndex(), 1);
}
