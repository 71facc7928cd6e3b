#include "tools/zutil/Exchange.h"

#include "viewer/storage/CabinetName.h"
#include "viewer/storage/CameraList.h"
#include "viewer/storage/RecordBytes.h"
#include "viewer/util/CodePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <limits>
#include <map>

namespace vexa::zutil {
namespace {

namespace off = camera_offset;

enum class NumberKind { Int32, Byte };

struct NumberField {
    const char* name;
    std::size_t offset;
    NumberKind kind;
    qint64 min, max;
};

constexpr qint64 kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr qint64 kInt32Max = std::numeric_limits<std::int32_t>::max();

// Flags keep their byte as stored, so even a damaged record comes back as it was.
constexpr NumberField kNumbers[] = {
    {"Interval", off::Interval, NumberKind::Int32, kInt32Min, kInt32Max},
    {"CabIndex", off::CabIndex, NumberKind::Int32, kInt32Min, kInt32Max},
    {"CamID", off::CamID, NumberKind::Int32, 0, CameraList::kIdRange - 1},
    {"SaveNum", off::SaveNum, NumberKind::Int32, kInt32Min, kInt32Max},
    {"ASave", off::ASave, NumberKind::Byte, 0, 255},
    {"WinTop", off::WinTop, NumberKind::Int32, kInt32Min, kInt32Max},
    {"WinLeft", off::WinLeft, NumberKind::Int32, kInt32Min, kInt32Max},
    {"WinWidth", off::WinWidth, NumberKind::Int32, kInt32Min, kInt32Max},
    {"WinHeight", off::WinHeight, NumberKind::Int32, kInt32Min, kInt32Max},
    {"VThumbnail", off::VThumbnail, NumberKind::Byte, 0, 255},
    {"VOriginal", off::VOriginal, NumberKind::Byte, 0, 255},
    {"VResizable", off::VResizable, NumberKind::Byte, 0, 255},
    {"VMenu", off::VMenu, NumberKind::Byte, 0, 255},
    {"VSpare", off::VSpare, NumberKind::Byte, 0, 255},
    {"VBrightness", off::VBrightness, NumberKind::Byte, 0, 255},
    {"VStatusLines", off::VStatusLines, NumberKind::Byte, 0, 255},
};

// Desc first: it is what a reader looks for.
constexpr TextField kTextColumns[] = {TextField::Desc,     TextField::URL,    TextField::Web,     TextField::SaveDir,
                                      TextField::SaveName, TextField::UserID, TextField::Password};

qint64 GetNumber(const CameraRecord::Bytes& r, const NumberField& f) {
    return f.kind == NumberKind::Int32 ? record::GetInt32(r, f.offset) : r[f.offset];
}

void SetNumber(CameraRecord::Bytes& r, const NumberField& f, qint64 value) {
    if (f.kind == NumberKind::Int32) {
        record::PutInt32(r, f.offset, static_cast<std::int32_t>(value));
    } else {
        r[f.offset] = static_cast<std::uint8_t>(value);
    }
}

int HexValue(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return c.unicode() - '0';
    }
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) {
        return c.unicode() - 'a' + 10;
    }
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) {
        return c.unicode() - 'A' + 10;
    }
    return -1;
}

// Sets one text field from its exchanged form; the error names the field.
bool PutText(CameraRecord::Bytes& r, TextField field, const QString& value, QString& error) {
    QByteArray bytes;
    if (!UnescapeText(value, bytes)) {
        error = QStringLiteral("%1: malformed \\x value").arg(TextFieldName(field));
        return false;
    }
    if (bytes.contains('\0')) {
        error = QStringLiteral("%1 holds a NUL byte").arg(TextFieldName(field));
        return false;
    }
    if (!SetTextBytes(r, field, bytes)) {
        error = QStringLiteral("%1 is %2 bytes long, the field holds %3")
                    .arg(TextFieldName(field))
                    .arg(bytes.size())
                    .arg(TextFieldCapacity(field));
        return false;
    }
    return true;
}

bool PutNumberText(CameraRecord::Bytes& r, const NumberField& f, const QString& value, QString& error) {
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok);
    if (!ok || n < f.min || n > f.max) {
        error = QStringLiteral("%1: \"%2\" is not a whole number in %3..%4").arg(f.name, value).arg(f.min).arg(f.max);
        return false;
    }
    SetNumber(r, f, n);
    return true;
}

bool IsCabinetLevel(qint64 level) {
    return level >= 0 && level <= kMaxCabinetLevel;
}

bool PutCabinetName(CabinetLine& line, const QString& value, QString& error) {
    QByteArray bytes;
    if (!UnescapeText(value, bytes)) {
        error = QStringLiteral("cabinet name: malformed \\x value");
        return false;
    }
    if (bytes.contains('\0')) {
        error = QStringLiteral("cabinet name holds a NUL byte");
        return false;
    }
    line.name = CabinetNameFrom(DecodeCodePage(bytes)).value_or(QString());
    return true;
}

// Every identifier once, as the camera list demands.
bool CheckUniqueIds(const Catalogue& c, QString& error) {
    std::map<std::int32_t, std::size_t> seen;
    for (std::size_t i = 0; i < c.cameras.size(); ++i) {
        const std::int32_t id = record::GetInt32(c.cameras[i], off::CamID);
        if (!seen.emplace(id, i).second) {
            error = QStringLiteral("camera %1 has the CamID %2 of camera %3").arg(i + 1).arg(id).arg(seen[id] + 1);
            return false;
        }
    }
    return true;
}

QStringList CsvHeader() {
    QStringList header = {QStringLiteral("Kind"), QStringLiteral("Level"), QStringLiteral("Cabinet")};
    for (const TextField f : kTextColumns) {
        header << QString::fromLatin1(TextFieldName(f));
    }
    for (const NumberField& f : kNumbers) {
        header << QString::fromLatin1(f.name);
    }
    return header;
}

QString CsvCell(const QString& value) {
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) ||
                       value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    if (!quote) {
        return value;
    }
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// What ParseCsv hands over row by row; false stops the parse.
using CsvRow = std::function<bool(const QStringList& row, int line)>;

enum class CsvParse { Done, Stopped, QuoteOpen };

// RFC 4180 rows, each handed to `onRow` with its first line number as soon as it is complete,
// so that a file too long to take is refused without holding all of it.
CsvParse ParseCsv(const QString& text, const CsvRow& onRow) {
    QStringList row;
    QString cell;
    bool quoted = false, cellStarted = false;
    int line = 1, rowLine = 1;
    const auto endRow = [&] {
        row << cell;
        bool go = true;
        if (!(row.size() == 1 && row[0].isEmpty())) { // blank lines are skipped
            go = onRow(row, rowLine);
        }
        row.clear();
        cell.clear();
        cellStarted = false;
        return go;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n')) {
                    ++line;
                }
                cell += c;
            }
        } else if (c == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
            cellStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            if (!endRow()) {
                return CsvParse::Stopped;
            }
            rowLine = ++line;
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted) {
        return CsvParse::QuoteOpen;
    }
    if ((cellStarted || !row.isEmpty() || !cell.isEmpty()) && !endRow()) {
        return CsvParse::Stopped;
    }
    return CsvParse::Done;
}

QString TooMany(const char* what, int limit) {
    return QStringLiteral("more than %1 %2; no camera set holds that many").arg(limit).arg(QLatin1String(what));
}

} // namespace

QString EscapeText(const QByteArray& bytes) {
    if (!IsValidUtf8(bytes.constData(), bytes.size())) {
        return QStringLiteral("\\x") + QString::fromLatin1(bytes.toHex());
    }
    const QString text = QString::fromUtf8(bytes);
    return text.startsWith(QLatin1Char('\\')) ? QLatin1Char('\\') + text : text;
}

bool UnescapeText(const QString& value, QByteArray& bytes) {
    if (value.startsWith(QLatin1String("\\x"))) {
        const QString hex = value.mid(2);
        if (hex.size() % 2 != 0) {
            return false;
        }
        bytes.clear();
        for (qsizetype i = 0; i < hex.size(); i += 2) {
            const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            bytes.append(static_cast<char>(hi * 16 + lo));
        }
        return true;
    }
    if (value.startsWith(QLatin1String("\\\\"))) {
        bytes = value.mid(1).toUtf8();
        return true;
    }
    if (value.startsWith(QLatin1Char('\\'))) {
        return false;
    }
    bytes = value.toUtf8();
    return true;
}

QByteArray ExportCsv(const Catalogue& catalogue) {
    const QStringList header = CsvHeader();
    QString out = header.join(QLatin1Char(',')) + QLatin1String("\r\n");
    const auto addRow = [&out](const QStringList& cells) {
        QStringList quoted;
        for (const QString& cell : cells) {
            quoted << CsvCell(cell);
        }
        out += quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
    };
    for (const CabinetLine& line : catalogue.cabinets) {
        QStringList cells = {QStringLiteral("cabinet"), QString::number(line.level),
                             EscapeText(EncodeCodePage(line.name))};
        while (cells.size() < header.size()) {
            cells << QString();
        }
        addRow(cells);
    }
    const std::vector<QString> paths = CabinetPaths(catalogue.cabinets);
    for (const CameraRecord::Bytes& r : catalogue.cameras) {
        const std::int32_t cab = record::GetInt32(r, off::CabIndex);
        const QString path =
            cab >= 0 && static_cast<std::size_t>(cab) < paths.size() ? paths[static_cast<std::size_t>(cab)] : QString();
        QStringList cells = {QStringLiteral("camera"), QString(), EscapeText(EncodeCodePage(path))};
        for (const TextField f : kTextColumns) {
            cells << EscapeText(TextBytes(r, f));
        }
        for (const NumberField& f : kNumbers) {
            cells << QString::number(GetNumber(r, f));
        }
        addRow(cells);
    }
    return out.toUtf8();
}

bool ImportCsv(const QByteArray& bytes, Catalogue& out, QString& error) {
    out = {};
    if (!IsValidUtf8(bytes.constData(), bytes.size())) {
        error = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    const QStringList expected = CsvHeader();
    std::map<QString, qsizetype> column;
    bool header = true;
    const CsvParse parse = ParseCsv(text, [&](const QStringList& row, int line) {
        QString problem;
        if (header) {
            header = false;
            for (qsizetype i = 0; i < row.size() && problem.isEmpty(); ++i) {
                const QString name = row[i].trimmed();
                if (!expected.contains(name)) {
                    problem = QStringLiteral("unknown column \"%1\"").arg(name);
                }
                column[name] = i;
            }
            for (const QString& name : expected) {
                if (problem.isEmpty() && !column.contains(name)) {
                    problem = QStringLiteral("column \"%1\" is missing").arg(name);
                }
            }
        } else {
            const auto cell = [&](const QString& name) {
                const qsizetype at = column[name];
                return at < row.size() ? row[at] : QString();
            };
            const QString kind = cell(QStringLiteral("Kind")).trimmed();
            if (kind == QLatin1String("cabinet")) {
                CabinetLine cabinet;
                bool ok = false;
                const qint64 level = cell(QStringLiteral("Level")).trimmed().toLongLong(&ok);
                if (!ok || !IsCabinetLevel(level)) {
                    problem = QStringLiteral("Level \"%1\" is not a level 0..%2")
                                  .arg(cell(QStringLiteral("Level")))
                                  .arg(kMaxCabinetLevel);
                } else if (out.cabinets.size() >= static_cast<std::size_t>(kMaxCabinets)) {
                    problem = TooMany("cabinets", kMaxCabinets);
                } else {
                    cabinet.level = static_cast<int>(level);
                    if (PutCabinetName(cabinet, cell(QStringLiteral("Cabinet")), problem)) {
                        out.cabinets.push_back(cabinet);
                    }
                }
            } else if (kind == QLatin1String("camera")) {
                CameraRecord::Bytes record{};
                bool ok = out.cameras.size() < static_cast<std::size_t>(CameraList::kIdRange);
                if (!ok) {
                    problem = TooMany("cameras", CameraList::kIdRange);
                }
                for (const TextField f : kTextColumns) {
                    ok = ok && PutText(record, f, cell(QString::fromLatin1(TextFieldName(f))), problem);
                }
                for (const NumberField& f : kNumbers) {
                    ok = ok && PutNumberText(record, f, cell(QString::fromLatin1(f.name)), problem);
                }
                if (ok) {
                    out.cameras.push_back(record);
                }
            } else {
                problem = QStringLiteral("Kind \"%1\" is neither cabinet nor camera").arg(kind);
            }
        }
        if (!problem.isEmpty()) {
            error = QStringLiteral("line %1: %2").arg(line).arg(problem);
            return false;
        }
        return true;
    });
    if (parse == CsvParse::QuoteOpen) {
        error = QStringLiteral("a quoted value is not closed");
        return false;
    }
    if (parse == CsvParse::Stopped) {
        return false;
    }
    if (header) {
        error = QStringLiteral("no header row");
        return false;
    }
    return CheckUniqueIds(out, error);
}

QByteArray ExportJson(const Catalogue& catalogue) {
    QJsonArray cabinets;
    for (const CabinetLine& line : catalogue.cabinets) {
        cabinets.append(QJsonObject{{QStringLiteral("level"), line.level},
                                    {QStringLiteral("name"), EscapeText(EncodeCodePage(line.name))}});
    }
    QJsonArray cameras;
    for (const CameraRecord::Bytes& r : catalogue.cameras) {
        QJsonObject camera;
        for (const TextField f : kTextColumns) {
            camera.insert(QString::fromLatin1(TextFieldName(f)), EscapeText(TextBytes(r, f)));
        }
        for (const NumberField& f : kNumbers) {
            camera.insert(QString::fromLatin1(f.name), GetNumber(r, f));
        }
        cameras.append(camera);
    }
    const QJsonObject root{{QStringLiteral("format"), QStringLiteral("vexaview-catalogue")},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("cabinets"), cabinets},
                           {QStringLiteral("cameras"), cameras}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ImportJson(const QByteArray& text, Catalogue& out, QString& error) {
    out = {};
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (doc.isNull()) {
        error = QStringLiteral("not JSON: %1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("vexaview-catalogue")) {
        error = QStringLiteral("\"format\" is not \"vexaview-catalogue\"");
        return false;
    }
    const QJsonArray cabinets = root.value(QStringLiteral("cabinets")).toArray();
    const QJsonArray cameras = root.value(QStringLiteral("cameras")).toArray();
    if (cabinets.size() > kMaxCabinets) {
        error = QStringLiteral("cabinet %1: %2").arg(kMaxCabinets + 1).arg(TooMany("cabinets", kMaxCabinets));
        return false;
    }
    if (cameras.size() > CameraList::kIdRange) {
        error =
            QStringLiteral("camera %1: %2").arg(CameraList::kIdRange + 1).arg(TooMany("cameras", CameraList::kIdRange));
        return false;
    }
    for (qsizetype i = 0; i < cabinets.size(); ++i) {
        const QJsonObject o = cabinets[i].toObject();
        const QJsonValue level = o.value(QStringLiteral("level"));
        CabinetLine line;
        QString problem;
        if (!level.isDouble() || level.toDouble() != static_cast<double>(level.toInteger(-1)) ||
            !IsCabinetLevel(level.toInteger(-1))) {
            problem = QStringLiteral("\"level\" is missing or not a level");
        } else if (!o.value(QStringLiteral("name")).isString()) {
            problem = QStringLiteral("\"name\" is missing");
        } else {
            line.level = static_cast<int>(level.toInteger());
            PutCabinetName(line, o.value(QStringLiteral("name")).toString(), problem);
        }
        if (!problem.isEmpty()) {
            error = QStringLiteral("cabinet %1: %2").arg(i + 1).arg(problem);
            return false;
        }
        out.cabinets.push_back(line);
    }
    for (qsizetype i = 0; i < cameras.size(); ++i) {
        const QJsonObject o = cameras[i].toObject();
        CameraRecord::Bytes record{};
        QString problem;
        for (const TextField f : kTextColumns) {
            const QJsonValue v = o.value(QString::fromLatin1(TextFieldName(f)));
            if (!v.isString()) {
                problem = QStringLiteral("\"%1\" is missing or not text").arg(TextFieldName(f));
                break;
            }
            if (!PutText(record, f, v.toString(), problem)) {
                break;
            }
        }
        for (const NumberField& f : kNumbers) {
            if (!problem.isEmpty()) {
                break;
            }
            const QJsonValue v = o.value(QString::fromLatin1(f.name));
            const double d = v.toDouble();
            if (!v.isDouble() || d != static_cast<double>(v.toInteger()) || v.toInteger() < f.min ||
                v.toInteger() > f.max) {
                problem = QStringLiteral("\"%1\" is missing or not a whole number in %2..%3")
                              .arg(f.name)
                              .arg(f.min)
                              .arg(f.max);
                break;
            }
            SetNumber(record, f, v.toInteger());
        }
        if (!problem.isEmpty()) {
            error = QStringLiteral("camera %1: %2").arg(i + 1).arg(problem);
            return false;
        }
        out.cameras.push_back(record);
    }
    return CheckUniqueIds(out, error);
}

} // namespace vexa::zutil
