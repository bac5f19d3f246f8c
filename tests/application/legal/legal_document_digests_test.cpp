#include "domain/models/legal_document_catalog.h"
#include "presentation/legal/legal_document_texts.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace quillory {
namespace {

QString sha256(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The digests sent with every acceptance must be those of the texts the user is shown.
TEST(LegalDocumentDigestsTest, TheCatalogsDigestsAreThoseOfTheShownTexts)
{
    EXPECT_EQ(LegalDocumentCatalog::termsDocumentHash, sha256(termsOfUseText()));
    EXPECT_EQ(LegalDocumentCatalog::privacyDocumentHash, sha256(privacyPolicyText()));
    EXPECT_EQ(LegalDocumentCatalog::acceptanceTextHash, sha256(LegalDocumentCatalog::acceptanceText));
}

} // namespace
} // namespace quillory
