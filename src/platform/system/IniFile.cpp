/*
 * Reads and writes an INI-style file as a list of text lines, with no cache: every call loads the
 * file from disk, and every successful change writes the whole file back through QSaveFile.
 * Section and key names match case-insensitively, and the first matching section and the first
 * matching key in it are the ones used. The file's line ending is kept, and a file that exists but
 * cannot be opened is never rewritten. Writes refuse names and values that would not read back the
 * same.
 */
#include "platform/system/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kt7 {
namespace {

struct Lines {
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool readable = true; // false: the file exists but could not be read, so it must not be rewritten
};

Lines load(const QString& path)
{
    Lines l;
    QFile f(path);
    if (!f.exists()) return l;
    if (!f.open(QIODevice::ReadOnly)) {
        l.readable = false;
        return l;
    }
    const QByteArray raw = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(raw);
    // Text that is not valid UTF-8 is read as Latin-1 instead; a save writes it back as UTF-8.
    if (utf8.hasError()) text = QString::fromLatin1(raw);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // If any line ends in CRLF, the whole file is saved with CRLF.
    if (text.contains(QLatin1String("\r\n"))) l.eol = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    l.lines = text.split(QLatin1Char('\n'));
    // A final newline splits off an empty last element; dropping it keeps each save from adding a
    // blank line, since save() ends every line with the line ending.
    if (!l.lines.isEmpty() && l.lines.last().isEmpty()) l.lines.removeLast();
    return l;
}

bool save(const QString& path, const Lines& l)
{
    // An unreadable file loads with no lines, so saving would replace its contents with only the
    // new lines.
    if (!l.readable) return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QString text;
    for (const QString& line : l.lines) text += line + l.eol;
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size()) {
        // On a short write the original file is left untouched; commit() replaces it only when the
        // whole text was written.
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// The section name of a "[name]" line, or a null string for other lines.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return {};
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return {};
    // "[ Name ]" gives "Name"; anything after the closing bracket is ignored.
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';'));
}

// Key of a "key=value" line, or a null string.
QString keyOf(const QString& line, QString* value = nullptr)
{
    if (isComment(line)) return {};
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return {};
    // "a = b" gives key "a" and value "b"; the split is at the first '='.
    if (value) *value = line.mid(eq + 1).trimmed();
    return line.left(eq).trimmed();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Line range of a section's body: [first, end). first = -1 when the section is missing.
struct Range {
    qsizetype header = -1, first = -1, end = -1;
};

// For ["[A]", "x=1", "[B]"] and section "a": header 0, first 1, end 2. A missing section leaves
// all three at -1, so loops guarded by i >= 0 do nothing.
Range findSection(const QStringList& lines, const QString& section)
{
    Range r;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i]);
        if (s.isNull()) continue;
        // The body ends at the next header of any name, including a second header with the same
        // name.
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (same(s, section)) {
            r.header = i;
            r.first = i + 1;
        }
    }
    if (r.header >= 0) r.end = lines.size();
    return r;
}

qsizetype findKey(const QStringList& lines, const Range& r, const QString& key)
{
    for (qsizetype i = r.first; i >= 0 && i < r.end; ++i)
        if (same(keyOf(lines[i]), key)) return i;
    return -1;
}

bool hasBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

bool validSection(const QString& s) { return !s.trimmed().isEmpty() && !s.contains(QLatin1Char(']')) && !hasBreak(s) && s == s.trimmed(); }

bool validKey(const QString& k)
{
    // A key may not contain '=' or start with '[' or ';', because it would then read back as a
    // different key, a section or a comment.
    return !k.isEmpty() && k == k.trimmed() && !k.contains(QLatin1Char('=')) && !hasBreak(k) && !k.startsWith(QLatin1Char('['))
           && !k.startsWith(QLatin1Char(';'));
}

// Values read back trimmed, so a value with surrounding spaces would not read back the same.
bool validValue(const QString& v) { return !hasBreak(v) && v == v.trimmed(); }

bool parseInt(QString s, int* out)
{
    s = s.trimmed();
    bool ok = false;
    int v = 0;
    // "$1F" and "0x1F" are both read as hexadecimal 31; everything else is decimal, and on failure
    // *out is left as it was.
    if (s.startsWith(QLatin1Char('$'))) v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) v = s.mid(2).toInt(&ok, 16);
    else v = s.toInt(&ok, 10);
    if (ok) *out = v;
    return ok;
}

} // namespace

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Lines l = load(path_);
    const Range r = findSection(l.lines, section);
    for (qsizetype i = r.first; i >= 0 && i < r.end; ++i) {
        QString value;
        if (same(keyOf(l.lines[i], &value), key)) return value;
    }
    return def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    int v = def;
    // A missing key reads as an empty string, which does not parse, so def is returned.
    return parseInt(readString(section, key), &v) ? v : def;
}

// Any non-zero integer reads as true; text that is not an integer gives def.
bool IniFile::readBool(const QString& section, const QString& key, bool def) const { return readInteger(section, key, def ? 1 : 0) != 0; }

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Lines l = load(path_);
    return findKey(l.lines, findSection(l.lines, section), key) >= 0;
}

bool IniFile::sectionExists(const QString& section) const { return findSection(load(path_).lines, section).header >= 0; }

QStringList IniFile::sectionKeys(const QString& section) const
{
    const Lines l = load(path_);
    const Range r = findSection(l.lines, section);
    QStringList keys;
    for (qsizetype i = r.first; i >= 0 && i < r.end; ++i) {
        const QString k = keyOf(l.lines[i]);
        if (k.isEmpty()) continue;
        bool dup = false;
        // Keys are compared case-insensitively; the first spelling is kept, in file order.
        for (const QString& seen : keys) dup = dup || same(seen, k);
        if (!dup) keys << k;
    }
    return keys;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Invalid input returns false before the file is read or written.
    if (!validSection(section) || !validKey(key) || !validValue(value)) return false;
    Lines l = load(path_);
    const Range r = findSection(l.lines, section);
    const QString line = key + QLatin1Char('=') + value;
    if (r.header < 0) {
        // A new section is appended at the end, after a blank line unless the file already ends
        // with one.
        if (!l.lines.isEmpty() && !l.lines.last().trimmed().isEmpty()) l.lines << QString();
        l.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    } else if (const qsizetype at = findKey(l.lines, r, key); at >= 0) {
        l.lines[at] = line;
    } else {
        qsizetype insertAt = r.end; // after the section's last non-blank line
        while (insertAt > r.first && l.lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
        l.lines.insert(insertAt, line);
    }
    return save(path_, l);
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    Lines l = load(path_);
    const qsizetype at = findKey(l.lines, findSection(l.lines, section), key);
    // A missing key counts as deleted, and nothing is written; only the first matching line is
    // removed.
    if (at < 0) return true;
    l.lines.removeAt(at);
    return save(path_, l);
}

bool IniFile::eraseSection(const QString& section)
{
    Lines l = load(path_);
    const Range r = findSection(l.lines, section);
    if (r.header < 0) return true;
    // Removes the header and every line up to the next header, including comments and blank lines
    // in the body.
    l.lines.remove(r.header, r.end - r.header);
    return save(path_, l);
}

} // namespace kt7
