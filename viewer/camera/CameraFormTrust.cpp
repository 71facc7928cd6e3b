// Secure cameras: the certificate the user chose to trust, and whether moved pictures are
// followed. The feed keeps both in the camera's side file; the window asks and shows.
#include "viewer/camera/CameraForm.h"

#include "platform/Prompt.h"
#include "viewer/camera/CameraMenus.h"

namespace vexa {
namespace {

void ReportStoreFailure(QObject* owner, const QString& caption, const QString& text) {
    platform::ShowBox(owner, caption, platform::MsgIcon::Error, text);
}

} // namespace

void TCameraForm::TrustChoicesChanged() {
    menus_->SetEnabled(CameraCommand::TrustCertificate, !feed_->RefusedFingerprint().isEmpty());
    menus_->SetChecked(CameraCommand::FollowRedirects, feed_->Camera().extras.followRedirects);
}

void TCameraForm::PTrustCertificateClick() {
    const QByteArray fingerprint = feed_->RefusedFingerprint();
    if (fingerprint.isEmpty()) {
        return;
    }
    const bool changed = feed_->RefusedChanged();
    // Grouped in fours, so the user can compare it with what the camera's own page shows.
    QString grouped;
    for (qsizetype i = 0; i < fingerprint.size(); i += 4) {
        grouped += QString::fromLatin1(fingerprint.mid(i, 4)) + (i % 32 == 28 ? "\n" : " ");
    }
    const QString question =
        (changed ? QStringLiteral("The camera now shows another certificate than the one you trusted. "
                                  "If you did not change it, someone may be listening in.\n\n"
                                  "New certificate (SHA-256):\n%1\n"
                                  "Trust the new certificate for this camera?")
                 : QStringLiteral("Nobody vouches for the certificate of this camera. Compare its "
                                  "fingerprint with the one the camera shows in its own settings.\n\n"
                                  "Certificate (SHA-256):\n%1\n"
                                  "Trust this certificate for this camera?"))
            .arg(grouped.trimmed());
    if (!platform::AskYesNo(this, windowTitle(), question,
                            changed ? platform::MsgIcon::Warning : platform::MsgIcon::Question, platform::MsgNo)) {
        return;
    }
    QString error;
    if (!feed_->TrustRefusedCertificate(&error)) {
        ReportStoreFailure(this, windowTitle(),
                           QStringLiteral("The trusted certificate cannot be stored: %1").arg(error));
        return;
    }
    TrustChoicesChanged();
}

void TCameraForm::PFollowRedirectsClick() {
    QString error;
    if (!feed_->SetFollowRedirects(!feed_->Camera().extras.followRedirects, &error)) {
        ReportStoreFailure(this, windowTitle(), QStringLiteral("The choice cannot be stored: %1").arg(error));
    }
    TrustChoicesChanged();
}

} // namespace vexa
