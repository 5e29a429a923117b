// The Windows store: each value in its own file under the user's application
// data, encrypted with DPAPI for the signed-in Windows user. Built on Windows
// only.
#include "platform/prefs/atomic_file.h"
#include "platform/secrets/credential_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <dpapi.h>
#include <windows.h>

namespace platform {

namespace {

// CRYPTPROTECT_UI_FORBIDDEN makes the call fail where it would otherwise show a prompt. DATA_BLOB
// has no const pointer, hence the cast; the input is only read.
QByteArray protect(const QByteArray& plain) {
  DATA_BLOB in{static_cast<DWORD>(plain.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(plain.constData()))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"plovix", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &out)) {
    throw CredentialStoreError(QStringLiteral("cannot protect the credential"));
  }
  // The bytes are copied out first, because the blob is system memory that LocalFree gives back.
  QByteArray result(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
  LocalFree(out.pbData);
  return result;
}

QByteArray unprotect(const QByteArray& sealed) {
  DATA_BLOB in{static_cast<DWORD>(sealed.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(sealed.constData()))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out)) {
    throw CredentialStoreError(QStringLiteral("cannot read the protected credential"));
  }
  QByteArray result(reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData));
  // The blob holds the clear credential, so it is wiped before it is freed; unlike memset,
  // SecureZeroMemory is not optimised away.
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return result;
}

// Has no fallback to memory: each failure is a CredentialStoreError, which the caller meets when
// it awaits the task. The methods await nothing themselves, so their file work blocks the calling
// thread.
class DpapiCredentialStore final : public CredentialStore {
 public:
  explicit DpapiCredentialStore(const QString& service)
      : folder_(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                QStringLiteral("/credentials/") + service) {}

  QCoro::Task<std::optional<QString>> read(QString key) override {
    QFile file(pathFor(key));
    // A missing file means the key holds no value; a file that is there but cannot be opened or
    // decrypted throws instead.
    if (!file.exists()) co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
      throw CredentialStoreError(QStringLiteral("cannot read the credential file"));
    co_return QString::fromUtf8(unprotect(file.readAll()));
  }

  QCoro::Task<void> write(QString key, QString value) override {
    QDir().mkpath(folder_);
    // The value is encrypted before the replacement starts, so a failed encryption leaves the old
    // file as it was.
    if (!replaceFileAtomically(pathFor(key), protect(value.toUtf8())).ok())
      throw CredentialStoreError(QStringLiteral("cannot write the credential file"));
    co_return;
  }

  QCoro::Task<void> remove(QString key) override {
    QFile file(pathFor(key));
    // Removing a key that has no file counts as success.
    if (file.exists() && !file.remove())
      throw CredentialStoreError(QStringLiteral("cannot remove the credential file"));
    co_return;
  }

 private:
  // Key names become hashes: no outside text shapes the path.
  QString pathFor(const QString& key) const {
    // The digest is 64 hexadecimal digits, so a file name has 68 characters however long the key
    // is.
    return folder_ + QLatin1Char('/') +
           QString::fromLatin1(
               QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".bin");
  }
  QString folder_;
};

}  // namespace

std::unique_ptr<CredentialStore> makeSystemCredentialStore(const QString& service) {
  return std::make_unique<DpapiCredentialStore>(service);
}

}  // namespace platform
