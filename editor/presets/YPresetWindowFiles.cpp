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

// One filter, built from the description and extensions the preset manager gives for preset files;
// ChooseFolderFile and ChosenPresetPath each build their own list.
YFileFilterList MakePresetFileFilters()
{
    YString description;
    YString extensions;
    YPresetManagerBase::GetPresetFileFilter(description, extensions);
    return {YFileFilter::Make(description, extensions)};
}

// The chosen file's path: the folder joined with the name the file dialog's naming gives (a typed
// name gets the filter's extension in save mode); empty for no name.
YString ChosenPresetPath(bool save, const YPresetFileChoice& choice)
{
    const YFileFilterList filters = MakePresetFileFilters();
    const YFileDialogNaming naming(save, &filters);
    // A name the dialog marks as final is used as typed; any other name goes through the naming,
    // which may add the filter's extension when saving.
    const YString name = choice.FinalName ? choice.FileName : naming.GetFileName(choice.FileName);
    return name.IsEmpty() ? YString() : JoinPath(choice.Folder, name);
}

} // namespace

void YPresetWindow::OnExportFolder(YOnClickParams*)
{
    // The folder is looked up when the path comes back, not at the click, so a selection changed
    // in between gets the export; if no folder is selected by then, nothing is written.
    RunCommand(
        [this]
        {
            // Answered later: the folder selected then is exported.
            ChooseFolderFile(Translated("Export preset directory"), true,
                             [this](const YString& path, const YPresetFileChoice&)
                             { RunCommand([this, path] { ExportSelectedFolder(path); }); });
        });
}

void YPresetWindow::ExportSelectedFolder(const YString& path)
{
    if (YPresetFolder* folder = GetSelectedFolder())
        YPresetManagerBase::ExportFolder(*folder->Element, path);
}

void YPresetWindow::OnImportFolder(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            // The file, then the question, each without a modal loop; the import goes into the
            // folder selected when the answer comes.
            ChooseFolderFile(
                Translated("Import preset directory"), false,
                [this](const YString& path, const YPresetFileChoice& choice)
                {
                    // The path and choice are copied into the answer handler by value, because it
                    // runs after this handler has returned.
                    YGetPresetWindowAsk().AskYesNoCancel(
                        Translated(
                            "Do you want to replace contents of the selected folder?\n\nIf you select YES, all "
                            "presets and folders will be destroyed and the imported data will be used instead. If you "
                            "choose NO, the new presets and folders will be added, but existing presets will remain "
                            "there."),
                        this,
                        [this, path, choice](unsigned answer)
                        {
                            // Only answers 3 and 4 import: 3 replaces the folder's contents and 4
                            // adds to them; any other answer, such as a cancel, does nothing.
                            if (answer != 3 && answer != 4)
                                return;
                            RunCommand([this, path, choice, replace = answer == 3]
                                       { ImportIntoSelectedFolder(path, choice, replace); });
                        });
                });
        });
}

void YPresetWindow::ImportIntoSelectedFolder(const YString& path, const YPresetFileChoice& choice, bool replace)
{
    YPresetFolder* folder = GetSelectedFolder();
    if (folder == nullptr)
        return;
    // Filled inside the import; if the import throws, RunImport passes the exception on and no
    // message is shown.
    YString message;
    RunImport(
        [&]
        {
            // The count goes into {0}: for example, 12 presets imported without replace show "12
            // new presets have been added."
            const int count = Manager.ImportFile(*folder->Element, path, replace, choice.Information);
            message = YStringFormatter(replace ? Translated("Contents have been replaced with {0} new presets.")
                                               : Translated("{0} new presets have been added."))
                      << count;
        });
    YGetPresetWindowAsk().ShowInformation(message, this);
}

void YPresetWindow::ChooseFolderFile(const YString& title, bool save,
                                     std::function<void(const YString& path, const YPresetFileChoice& choice)> chosen)
{
    // With no folder selected, no dialog opens at all; the callers check the selection again when
    // the answer comes.
    if (GetSelectedFolder() == nullptr)
        return;
    const YFileFilterList filters = MakePresetFileFilters();
    YPresetFileRequest request;
    // The same dialog name serves both export and import.
    request.Name = "ExportPresets";
    request.Title = title;
    request.Save = save;
    // Only the open dialog asks for the file's information, which ImportFile later receives
    // through the choice.
    request.WithInformation = !save;
    // The dialog keeps a copy of the filters.
    request.Filters = &filters;
    YGetPresetWindowAsk().ChooseFile(request, this,
                                     [save, chosen = std::move(chosen)](const YPresetFileChoice& choice)
                                     {
                                         const YString path = ChosenPresetPath(save, choice);
                                         // An empty path, as when the naming gives no name, or an
                                         // empty handler ends the command without a message.
                                         if (!path.IsEmpty() && chosen)
                                             chosen(path, choice);
                                     });
}

void YPresetWindow::RunImport(const std::function<void()>& import)
{
    // The tree is rebuilt whether the import succeeds or throws; on a throw, the exception goes on
    // to the caller after the rebuild.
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
            // Checked before the folder dialog opens and again in
            // ImportAllFilesIntoSelectedFolder, because the selection may change while the dialog
            // shows.
            if (GetSelectedFolder() == nullptr)
                return;
            // Answered later: the files go into the folder selected then.
            YGetPresetWindowAsk().ChooseFolder(
                "ImportAllFiles", Translated("Import all files from a directory"), this,
                [this](const YString& directory)
                { RunCommand([this, directory] { ImportAllFilesIntoSelectedFolder(directory); }); });
        });
}

void YPresetWindow::ImportAllFilesIntoSelectedFolder(const YString& directory)
{
    YPresetFolder* folder = GetSelectedFolder();
    if (folder == nullptr)
        return;
    YString message;
    RunImport(
        [&]
        {
            // The count is the number of presets added; the window is passed to the manager along
            // with the folder and the directory.
            const int count = Manager.ImportAllFiles(*folder->Element, directory, this);
            message = YStringFormatter(Translated("{0} new presets have been added.")) << count;
        });
    YGetPresetWindowAsk().ShowInformation(message, this);
}

void YPresetWindow::OnAuthorsReport(YOnClickParams*)
{
    RunCommand(
        [this]
        {
            YPresetFolder* folder = GetSelectedFolder();
            if (folder == nullptr)
                return;
            // The report is built from the folder selected at the click; it is copied to the
            // clipboard and also shown.
            const YString report = YPresetManagerBase::MakeAuthorsReport(*folder->Element);
            YClipboardStore::SetClipboardText(report);
            YGetPresetWindowAsk().ShowInformation(report, this);
        });
}
