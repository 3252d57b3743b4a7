// What a plug-in instance keeps on the heap once its editor was opened and closed, against one whose
// editor never showed: hosts keep removed instances (for undo), so a closed editor gives back its
// paint buffers (the controls' cached pictures, the window-sized picture) and makes them again when
// it shows.
#include "YEditorWindowsTestSupport.h"
#include "../gui/styles/YGallerySupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YControl.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <memory>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YK_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define YK_TEST_ASAN 1
#endif
#ifdef YK_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace
{

// The bytes the process holds on the heap now.
double HeapInUse()
{
#ifdef YK_TEST_ASAN
    return double(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#endif
}

class YEditorMemoryTest : public YProductEditorTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        YProductEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        if (std::string(GetParam()) == "Base")
            return;
        UseGalleryStyle(*Windows, GetParam());
    }
    void TearDown() override
    {
        Kept.clear();
        YMultiParameter::SettingsLocked = false;
        YProductEditorTest::TearDown();
    }
    // A new instance kept to the end of the test; its editor opened, painted whole and closed
    // when shown is asked.
    void Keep(bool shown)
    {
        Kept.push_back(MakeProductPlugin(44100.0));
        YQuorvaneAudioEffectPlugin& plugin = *Kept.back();
        plugin.SetHostAdapter(&Host);
        if (!shown)
            return;
        ASSERT_TRUE(plugin.OpenEditor(nullptr));
        YControl* top = static_cast<YPluginEditor*>(plugin.GetEditor())->GetControl();
        ASSERT_NE(top, nullptr);
        top->MarkAllInvalidForRenderer();
        top->InvalidateVisibleArea();
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
        ASSERT_NE(System->GetWindowBitmap(top), nullptr);
        Painted = *System->GetWindowBitmap(top);
        plugin.CloseEditor();
        YEventProcessor::GetGlobal().ProcessEvents();
        System->Pump();
    }
    // The heap each of count instances adds, shown or not.
    double PerInstance(bool shown, int count)
    {
        const double before = HeapInUse();
        for (int i = 0; i < count; ++i)
            Keep(shown);
        return (HeapInUse() - before) / count;
    }

    std::vector<std::unique_ptr<YQuorvaneAudioEffectPlugin>> Kept;
    // The last shown editor's picture before it closed.
    YBitmap Painted;
};

} // namespace

TEST_P(YEditorMemoryTest, AnInstanceWhoseEditorWasOpenedAndClosedKeepsAtMostAFewMBMoreThanOneNeverShown)
{
    // What every editor shares (the style's pictures, fonts, the window system's own) is made by
    // a first one.
    Keep(true);
    ASSERT_FALSE(HasFatalFailure());
    const double never = PerInstance(false, 3);
    const double shown = PerInstance(true, 3);
    ASSERT_FALSE(HasFatalFailure());
    const double megabyte = 1024.0 * 1024.0;
    std::printf("[ memory ] %s: an instance never shown %.1f MB, one whose editor was opened and closed %.1f MB\n",
                GetParam(), never / megabyte, shown / megabyte);
    EXPECT_LT(shown - never, 4 * megabyte);

    // Opened again, the editor paints the same picture as before it closed.
    YQuorvaneAudioEffectPlugin& plugin = *Kept.back();
    ASSERT_TRUE(plugin.OpenEditor(nullptr));
    YEventProcessor::GetGlobal().ProcessEvents();
    System->Pump();
    const YBitmap* picture = System->GetWindowBitmap(static_cast<YPluginEditor*>(plugin.GetEditor())->GetControl());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetSize(), Painted.GetSize());
    int differing = 0;
    for (int y = 0; y < picture->GetHeight(); ++y)
        for (int x = 0; x < picture->GetWidth(); ++x)
            if (!(picture->GetRow(y)[x] == Painted.GetRow(y)[x]))
                ++differing;
    EXPECT_EQ(differing, 0);
    plugin.CloseEditor();
}

INSTANTIATE_TEST_SUITE_P(Styles, YEditorMemoryTest, ::testing::Values("Walnut", "Base"));
