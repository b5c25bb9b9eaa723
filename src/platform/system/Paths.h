#pragma once
// Where the program keeps its files. Beside the program when its folder is
// writable; otherwise the settings file goes to the user's configuration
// folder, the sample company's "Data" folder to the user's data folder and the
// private folder to the user's cache folder.
#include <QString>

namespace kt7 {

class Paths {
public:
    virtual ~Paths() = default;
    virtual QString programDir() const = 0;        // the program file's folder
    virtual QString settingsFile() const = 0;      // ".../KT7.ini"
    virtual QString sampleDataDir() const = 0;     // ".../Data"
    virtual QString defaultPrivateDir() const = 0; // ".../Priv"
};

// The paths for a given program folder (the real ones use the program's own).
class ProgramPaths : public Paths {
public:
    explicit ProgramPaths(QString programDir);
    QString programDir() const override { return programDir_; }
    QString settingsFile() const override { return settings_; }
    QString sampleDataDir() const override { return data_; }
    QString defaultPrivateDir() const override { return private_; }
    bool besideProgram() const { return beside_; }

private:
    QString programDir_, settings_, data_, private_;
    bool beside_ = false;
};

// The paths in use (the program's own unless a test installed others).
Paths& paths();
// Installs paths (not owned); nullptr restores the program's own.
void setPaths(Paths* p);

} // namespace kt7
