#pragma once
// A settings file with Windows INI rules: "[Section]" lines and "Key=Value"
// lines; section and key names compare case-insensitively; values are raw text
// (no escaping, commas and slashes kept); the first of duplicate keys wins.
// Nothing is cached: every call reads the file afresh, every write rewrites it
// whole (atomically) and keeps every other line as it was. A missing or
// unreadable file reads as empty; it is created by the first write.
// Text is UTF-8; a file that is not valid UTF-8 is read as Latin-1.
#include <QString>
#include <QStringList>

namespace kt7 {

class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // Integer: decimal, or hexadecimal written "$1F" or "0x1F"; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Boolean: an integer, non-zero meaning true; anything else gives the default.
    bool readBool(const QString& section, const QString& key, bool def) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    // Key names of a section, in file order.
    QStringList sectionKeys(const QString& section) const;

    // Writes return false (and leave the file untouched) when the file cannot be
    // read back or written, or a name or value cannot be stored: section names holding "]" or a
    // line break, key names that are empty, hold "=" or a line break, start with
    // "[" or ";" or have spaces at either end, and values with a line break or
    // spaces at either end.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value); // 1 or 0
    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

private:
    QString path_;
};

} // namespace kt7
