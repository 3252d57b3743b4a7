// The file commands of the presets window: export and import of the selected folder, the import
// of every preset file of a folder, and the authors report.
#include "editor/presets/YPresetFolderTree.h"
#include "editor/presets/YPresetWindow.h"
#include "editor/presets/YPresetWindowAsk.h"
#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/dialogs/YFileFilter.h"
#include "presets/YClipboardStore.h"

namespace
{

YFileFilterList MakePresetFileFilters()
{
    YString description;
    YString extensions;
    YPresetManagerBase::GetPresetFileFilter(description, extensions);
    return {YFileFilter::Make(description, extensions)};
}

// The chosen file: the folder joined with the name the file dialog's naming gives (a typed name
// gets the filter's extension in save mode). False when no file was chosen.
bool ChoosePresetFile(YPresetFileRequest& request, YPresetFileChoice& choice, YString& path, YControl* parent)
{
    const YFileFilterList filters = MakePresetFileFilters();
    request.Filters = &filters;
    if (!YGetPresetWindowAsk().ChooseFile(request, choice, parent))
        return false;
    const YFileDialogNaming naming(request.Save, &filters);
    const YString name = choice.FinalName ? choice.FileName : naming.GetFileName(choice.FileName);
    if (name.IsEmpty())
        return false;
    path = JoinPath(choice.Folder, name);
    return true;
}

} // namespace

void YPresetWindow::OnExportFolder(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFileChoice choice;
            YString path;
            if (YPresetFolder* folder = ChooseFolderFile(Translated("Export preset directory"), true, choice, path))
                YPresetManagerBase::ExportFolder(*folder->Element, path);
        });
}

void YPresetWindow::OnImportFolder(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFileChoice choice;
            YString path;
            YPresetFolder* folder = ChooseFolderFile(Translated("Import preset directory"), false, choice, path);
            if (folder == nullptr)
                return;
            const unsigned answer = YGetPresetWindowAsk().AskYesNoCancel(
                Translated("Do you want to replace contents of the selected folder?\n\nIf you select YES, all presets "
                           "and folders will be destroyed and the imported data will be used instead. If you choose "
                           "NO, the new presets and folders will be added, but existing presets will remain there."),
                this);
            if (answer != 3 && answer != 4)
                return;
            const bool replace = answer == 3;
            YString message;
            RunImport(
                [&]
                {
                    const int count = Manager.ImportFile(*folder->Element, path, replace, choice.Information);
                    message = YStringFormatter(replace ? Translated("Contents have been replaced with {0} new presets.")
                                                       : Translated("{0} new presets have been added."))
                              << count;
                });
            YGetPresetWindowAsk().ShowInformation(message, this);
        });
}

YPresetFolder* YPresetWindow::ChooseFolderFile(const YString& title, bool save, YPresetFileChoice& choice,
                                               YString& path)
{
    YPresetFolder* folder = GetSelectedFolder();
    if (folder == nullptr)
        return nullptr;
    YPresetFileRequest request;
    request.Name = "ExportPresets";
    request.Title = title;
    request.Save = save;
    request.WithInformation = !save;
    return ChoosePresetFile(request, choice, path, this) ? folder : nullptr;
}

void YPresetWindow::RunImport(const std::function<void()>& import)
{
    try
    {
        import();
    }
    catch (...)
    {
        // The tree in memory may hold the import already.
        RebuildTree();
        throw;
    }
    RebuildTree();
}

void YPresetWindow::OnImportAllFiles(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFolder* folder = GetSelectedFolder();
            if (folder == nullptr)
                return;
            YString directory;
            const bool chosen = YGetPresetWindowAsk().ChooseFolder(
                "ImportAllFiles", Translated("Import all files from a directory"), directory, this);
            YString message;
            RunImport(
                [&]
                {
                    if (!chosen)
                    {
                        Manager.SaveXML();
                        return;
                    }
                    const int count = Manager.ImportAllFiles(*folder->Element, directory, this);
                    message = YStringFormatter(Translated("{0} new presets have been added.")) << count;
                });
            if (chosen)
                YGetPresetWindowAsk().ShowInformation(message, this);
        });
}

void YPresetWindow::OnAuthorsReport(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFolder* folder = GetSelectedFolder();
            if (folder == nullptr)
                return;
            const YString report = YPresetManagerBase::MakeAuthorsReport(*folder->Element);
            YClipboardStore::SetClipboardText(report);
            YGetPresetWindowAsk().ShowInformation(report, this);
        });
}
