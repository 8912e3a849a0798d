#pragma once

#include "app/AppPaths.h"
#include "app/DriverSettings.h"
#include "app/Edition.h"
#include "app/ProgramSettings.h"

#include <QString>

#include <functional>
#include <memory>

// The non-window part of the program start, shared by the window, the command
// line and the tests: edition, folders, settings files, log, language and the
// working project. Start() runs the steps in the order of the window creation;
// the window adds its own steps around it.
class AppEnvironment
{
public:
    // How a message of the start is shown: the window passes a message box,
    // the command line a line on stderr.
    enum class NoticeIcon { None, Error };
    using Reporter =
        std::function<void(const QString &text, const QString &caption, NoticeIcon icon)>;

    AppEnvironment(Edition edition, const QString &programFolder);
    ~AppEnvironment();

    // Folders, "Vagora.ini", the emptied "Log.txt", the working project
    // (written from the edition's empty image when missing, then compacted),
    // the scale language and "Driver.ini".
    void Start(const Reporter &report);
    // Opens "Vagora.ini" without creating anything (Start does it too); the
    // command line reads the settings this way.
    void OpenSettings();
    // The scales' language chosen by the user: stored in "Vagora.ini" and in
    // effect at once (character table and font folder). False when the
    // settings file could not be written.
    bool ChooseLanguage(uint32_t lcid);
    // Writes "Driver.ini" back (the only work at close).
    void Close();

    Edition edition() const { return m_edition; }
    const AppPaths &Paths() const { return m_paths; }
    ProgramSettings &Settings() { return *m_settings; }
    DriverSettings &Driver() { return m_driver; }
    bool LoggingOn() const { return m_loggingOn; }
    bool Started() const { return m_started; }

    // "Невозможно создать файл базы данных: " + DataFolder + "Data.mdb".
    QString CannotCreateDatabaseText() const;

private:
    void PrepareWorkingProject(const Reporter &report);

    Edition m_edition;
    AppPaths m_paths;
    std::unique_ptr<ProgramSettings> m_settings;
    DriverSettings m_driver;
    bool m_loggingOn = true;
    bool m_started = false;
};
