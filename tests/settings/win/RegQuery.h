#pragma once

// The registry as Windows' own reg.exe reads it, not as the program (through Qt) does.
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace RegQuery {

struct Value
{
    QString type; // REG_SZ, REG_DWORD, ...
    QString data;
};

inline QString run(const QStringList& arguments)
{
    QProcess reg;
    reg.start(QStringLiteral("reg.exe"), arguments);
    if (!reg.waitForFinished(60000))
        return {};
    return QString::fromLocal8Bit(reg.readAllStandardOutput());
}

// Every value of `key` ("HKCU\Software\..."), by name; none when the key is not there.
inline QMap<QString, Value> values(const QString& key)
{
    static const QRegularExpression line(
        QStringLiteral("^    (.+?)    (REG_[A-Z_]+)(?:    (.*))?$"));
    QMap<QString, Value> found;
    const QString output = run({QStringLiteral("query"), key});
    for (const QString& text : output.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            found.insert(match.captured(1), {match.captured(2), match.captured(3)});
    }
    return found;
}

// A string value written as another program would.
inline void addText(const QString& key, const QString& name, const QString& data)
{
    run({QStringLiteral("add"), key, QStringLiteral("/v"), name, QStringLiteral("/t"),
         QStringLiteral("REG_SZ"), QStringLiteral("/d"), data, QStringLiteral("/f")});
}

inline void removeValue(const QString& key, const QString& name)
{
    run({QStringLiteral("delete"), key, QStringLiteral("/v"), name, QStringLiteral("/f")});
}

inline void removeKey(const QString& key)
{
    run({QStringLiteral("delete"), key, QStringLiteral("/f")});
}

} // namespace RegQuery
