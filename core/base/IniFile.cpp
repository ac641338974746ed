/*
 * Reads a Windows-1252 INI file into sections of lines, each line keeping its raw text, and writes
 * it back with CRLF endings. Lines that are not key=value pairs, and the lines of keys never
 * written, come back with their text as read; a written key has its line rebuilt as key=value.
 * Lookups of sections and keys ignore case and take the first match. save replaces the file as a
 * whole and raises AppError when it cannot.
 */
#include "core/base/IniFile.h"

#include "core/base/AppError.h"
#include "core/base/Win1252.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool isQuoted(const QString& value) {
    // Needs at least two characters, so a lone quote does not count as quoted, and both ends must
    // be the same quote character.
    return value.size() >= 2 && value.front() == value.back() &&
           (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
}

// Windows trims a value and drops one pair of quotes around it; quoting a value that would lose
// something to that keeps it whole on the way back.
QString unquoted(const QString& value) {
    return isQuoted(value) ? value.mid(1, value.size() - 2) : value;
}

QString quotedIfNeeded(const QString& value) {
    // A value with a leading or trailing blank, or one already wrapped in quotes, gets one more
    // pair of quotes, which load removes again.
    if (value.trimmed() != value || isQuoted(value))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool IniFile::isKey(const Line& line, const QString& key) {
    // Comments, blank lines and lines without a key keep an empty key and never match, even when
    // an empty key is asked for.
    return !line.key.isEmpty() && same(line.key, key);
}

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {
    load();
}

void IniFile::load() {
    // The nameless first section gathers the lines before any header; it always exists, so back()
    // always has a section to append to.
    sections_ = {Section{}};
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QStringList lines = Win1252::toUnicode(file.readAll()).split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece, which is not a line of the file.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString& text : lines) {
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const QString trimmed = text.trimmed();
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        // A header needs "[" first and a "]" after it; any text past the "]" survives only in the
        // header text that gets saved.
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            sections_.append(Section{trimmed.mid(1, close - 1).trimmed(), text, {}});
            continue;
        }
        Line line{{}, {}, text};
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        // Comments starting with ";", lines with no "=", and lines with "=" first keep an empty
        // key and value and are remembered only as text.
        if (!trimmed.startsWith(QLatin1Char(';')) && equals > 0) {
            line.key = trimmed.left(equals).trimmed();
            line.value = unquoted(trimmed.mid(equals + 1).trimmed());
        }
        sections_.back().lines.append(line);
    }
}

const IniFile::Section* IniFile::findSection(const QString& section) const {
    // The nameless first section is not reachable by name.
    for (qsizetype i = 1; i < sections_.size(); ++i) {
        if (same(sections_[i].name, section))
            return &sections_[i];
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& section) {
    // Reuses the const search; the section found belongs to this object, which is not const in
    // this overload.
    return const_cast<Section*>(std::as_const(*this).findSection(section));
}

const IniFile::Line* IniFile::find(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    // The first matching key wins, so a later duplicate is never read.
    for (const Line& line : s->lines) {
        if (isKey(line, key))
            return &line;
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const Line* line = find(section, key);
    return line ? line->value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString value = readString(section, key);
    if (same(value, QStringLiteral("true")))
        return true;
    if (same(value, QStringLiteral("false")))
        return false;
    bool ok = false;
    const int number = value.toInt(&ok);
    // Besides true and false in any case, any integer counts, with non-zero as true; other text
    // gives defaultValue.
    return ok ? number != 0 : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int number = readString(section, key).toInt(&ok);
    return ok ? number : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return find(section, key) != nullptr;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section* s = findSection(section);
    if (!s) {
        sections_.append(Section{section, QLatin1Char('[') + section + QLatin1Char(']'), {}});
        // A new section goes at the end, with a header built from the name as given.
        s = &sections_.back();
    }
    auto line = std::find_if(s->lines.begin(), s->lines.end(), [&](const Line& l) { return isKey(l, key); });
    if (line == s->lines.end()) {
        // A new key goes after the section's last text, before the blank lines that part it from the next.
        auto end = s->lines.end();
        // For lines "a=1", "", "" the end moves back past both blanks, and the new key lands at
        // index 1.
        while (end != s->lines.begin() && std::prev(end)->text.trimmed().isEmpty())
            --end;
        line = s->lines.insert(end, Line{key, {}, {}});
    }
    line->value = value;
    // The line is rebuilt from its key as first written and the new value, so any spacing it had
    // around "=" is lost.
    line->text = line->key + QLatin1Char('=') + quotedIfNeeded(value);
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    if (Section* s = findSection(section)) {
        // Removes every line with that key, duplicates included.
        s->lines.removeIf([&](const Line& line) { return isKey(line, key); });
    }
}

void IniFile::save() const {
    QString text;
    for (const Section& section : sections_) {
        // The nameless first section has no header, so no header line is written for it.
        if (!section.header.isEmpty())
            text += section.header + QStringLiteral("\r\n");
        for (const Line& line : section.lines)
            text += line.text + QStringLiteral("\r\n");
    }
    QSaveFile file(fileName_);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(Win1252::fromUnicode(text)) >= 0;
    // The owner-only permissions are set before commit, so the file is in place with them.
    if (ok && ownerOnly_)
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && file.commit();
    if (!ok) {
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\" (%2).")
                           .arg(fileName_, file.errorString()));
    }
}
