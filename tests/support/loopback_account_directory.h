#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace quillory::testing {

// The accounts of the loopback sync server: registration with an e-mail code, sign-in, rotating
// access and refresh tokens, password reset, legal acceptance and deletion requests. Each handler
// takes the request's JSON body and answers a status and a JSON body.
class LoopbackAccountDirectory {
public:
    using Json = nlohmann::ordered_json;

    struct Answer {
        int status = 200;
        Json body = Json::object();
    };

    struct Account {
        QString accountId;
        QString userId;
        QString email;
        QString password;
        QString displayName;
        bool verified = false;
        QString verificationCode;
        std::optional<QString> passwordResetCode;
        std::optional<Json> legalAcceptance;
        std::optional<qint64> legalAcceptedAt;
        std::optional<QString> deletionRequestId;
    };

    explicit LoopbackAccountDirectory(std::function<qint64()> now);

    Answer registerAccount(const Json& body);
    Answer confirmEmailVerification(const Json& body);
    Answer resendEmailVerification(const Json& body);
    Answer login(const Json& body);
    Answer refresh(const Json& body);
    Answer logout(const Json& body);
    Answer requestPasswordReset(const Json& body);
    Answer confirmPasswordReset(const Json& body);
    Answer legalStatus(const QString& accountId) const;
    Answer acceptLegalDocuments(const QString& accountId, const Json& body);
    Answer requestAccountDeletion(const QString& accountId, const Json& body);

    // The account of a current access token ("Bearer <token>" header value or the bare token).
    std::optional<QString> accountForAccessToken(const QByteArray& authorization) const;
    // Every access token handed out so far is revoked (their refresh tokens still work).
    void revokeAccessTokens() { accessTokens_.clear(); }
    // While set, every access token is refused, those that a refresh hands out too.
    void setRefusingAccessTokens(bool refusing) { refusingAccessTokens_ = refusing; }

    const Account* accountByEmail(const QString& email) const;
    const Account* accountById(const QString& accountId) const;
    bool hasAcceptedLegalDocuments(const QString& accountId) const;

    static Answer error(int status, const QString& code, const QString& message = QString());

private:
    Account* find(const QString& email);
    Json sessionFor(const Account& account, const QString& deviceId);
    QString nextId(const char* prefix);

    std::function<qint64()> now_;
    QHash<QString, Account> accountsByEmail_;
    QHash<QString, QString> accessTokens_;
    bool refusingAccessTokens_ = false;
    // Refresh token to account id and device id.
    QHash<QString, std::pair<QString, QString>> refreshTokens_;
    qint64 sequence_ = 0;
};

} // namespace quillory::testing
