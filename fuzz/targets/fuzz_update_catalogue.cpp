// The update catalogue and the start-up check's manifest: the parser behind
// the signature, so each input is signed with a key of the run's own, and the
// version comparison with the first line as the installed version.
#include "FuzzInput.h"
#include "updater/UpdateCatalogue.h"
#include "updater/UpdateSignature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput::StartQt();
  static const UpdateSignature::KeyPair key = UpdateSignature::GenerateKeyPair();
  const QByteArray text = FuzzInput::Bytes(data, size);
  UpdateCatalogue catalogue;
  QString error;
  if (!catalogue.Load(text, UpdateSignature::Sign(text, key.secretKey), key.publicKeyHex, &error))
    return 0;
  const QString installed = QString::fromUtf8(text.left(text.indexOf('\n')));
  (void)catalogue.Select(installed);
  (void)catalogue.Select(QStringLiteral("2016.03.01"));
  for (const CatalogueEntry& e : catalogue.Entries()) (void)e.Key();
  return 0;
}
