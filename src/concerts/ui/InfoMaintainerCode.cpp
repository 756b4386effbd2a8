/*
 * Keeps a maintainer password as a random salt plus an iterated SHA-256 digest under one key of an
 * INI file in the library folder. setMaintainerCode draws 16 salt bytes and stores
 * "salthex:digesthex". checkMaintainerCode splits that value at ':' and recomputes the digest with
 * the stored salt to compare. hasMaintainerCode only tests that a ':' is present.
 */
#include "concerts/ui/InfoMaintainerCode.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

namespace gv {

namespace {

constexpr const char* kKey = "Maintainer/Code";
constexpr int kRounds = 20000;

// Starts from the salt plus the password's UTF-8 bytes, then hashes salt plus the previous result
// kRounds times, so every round depends on both.
QByteArray digest(const QByteArray& salt, const QString& password) {
    QByteArray h = salt + password.toUtf8();
    for (int i = 0; i < kRounds; ++i)
        h = QCryptographicHash::hash(salt + h, QCryptographicHash::Sha256);
    return h;
}

} // namespace

QString maintainerSettingsFile(const QString& programDir) {
    // Plain concatenation, so programDir must already end in the separator.
    return programDir + "gigvault.ini";
}

bool hasMaintainerCode(const QString& programDir) {
    QSettings s(maintainerSettingsFile(programDir), QSettings::IniFormat);
    return s.value(kKey).toString().contains(':');
}

bool setMaintainerCode(const QString& programDir, const QString& password) {
    if (password.isEmpty()) return false;
    QByteArray salt(16, '\0');
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    QSettings s(maintainerSettingsFile(programDir), QSettings::IniFormat);
    s.setValue(kKey, QString::fromLatin1(salt.toHex() + ':' + digest(salt, password).toHex()));
    s.sync();
    return s.status() == QSettings::NoError;
}

bool checkMaintainerCode(const QString& programDir, const QString& password) {
    QSettings s(maintainerSettingsFile(programDir), QSettings::IniFormat);
    const QStringList parts = s.value(kKey).toString().split(':');
    if (parts.size() != 2 || password.isEmpty()) return false;
    const QByteArray salt = QByteArray::fromHex(parts[0].toLatin1());
    return digest(salt, password).toHex() == parts[1].toLatin1();
}

} // namespace gv
