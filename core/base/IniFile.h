#pragma once

#include <QList>
#include <QString>

// A settings file in the Windows ini format, read and written the way the programs have always done:
// section and key names without regard to case (the spelling first written is kept), values taken
// as they stand (a "\" is just a character), Booleans as "1" and "0", text in Windows-1252, CRLF line
// ends. Changes stay in memory until save(), which rewrites the whole file and keeps every other
// section, key, comment and their order. A missing file reads as empty.
class IniFile {
public:
    explicit IniFile(QString fileName);

    const QString& fileName() const { return fileName_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // "1"/"0" as written; also "true"/"false" and any integer (not 0 is true). Anything else: the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeInteger(const QString& section, const QString& key, int value);
    void deleteKey(const QString& section, const QString& key);

    // The file holds a secret: save() gives it owner-only permissions (0600), also when it existed.
    void setOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }
    // Raises AppError when the file cannot be written; the file on disk is then unchanged.
    void save() const;

private:
    // A key line has a key; any other line (comment, blank, text without "=") is kept as it was.
    struct Line {
        QString key;
        QString value;
        QString text;
    };
    struct Section {
        QString name;
        QString header;
        QList<Line> lines;
    };

    static bool isKey(const Line& line, const QString& key);
    void load();
    const Line* find(const QString& section, const QString& key) const;
    Section* findSection(const QString& section);
    const Section* findSection(const QString& section) const;

    QString fileName_;
    // The first section, without a name, holds the lines before the first header.
    QList<Section> sections_;
    bool ownerOnly_ = false;
};
