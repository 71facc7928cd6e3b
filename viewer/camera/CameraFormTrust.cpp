// Secure cameras: the certificate the user chose to trust, and whether moved pictures are
// followed. Both live in the camera's side file, never in its record.
#include "viewer/camera/CameraForm.h"

#include "platform/Prompt.h"
#include "viewer/net/HttpCli.h"

#include <QAction>

namespace vexa {
namespace {

void ReportStoreFailure(QObject* owner, const QString& caption, const QString& text) {
    platform::ShowBox(owner, caption, platform::MsgIcon::Error, text);
}

} // namespace

void TCameraForm::LoadExtras(int camId) {
    Extras = CameraExtrasFile::AtPaths().Read(camId);
    UntrustedFingerprint.clear();
    UntrustedChanged = false;
    for (QAction* a : {MTrustCertificate, PTrustCertificate}) {
        a->setEnabled(false);
    }
    SetBoth(PFollowRedirects, MFollowRedirects, Extras.followRedirects);
}

void TCameraForm::NoteRefusedCertificate(const THttpCli& fetch) {
    if (fetch.Status != kStatusUntrusted && fetch.Status != kStatusCertChanged) {
        return;
    }
    UntrustedFingerprint = fetch.PeerFingerprint;
    UntrustedChanged = fetch.Status == kStatusCertChanged;
    for (QAction* a : {MTrustCertificate, PTrustCertificate}) {
        a->setEnabled(!UntrustedFingerprint.isEmpty());
    }
}

void TCameraForm::PTrustCertificateClick() {
    if (UntrustedFingerprint.isEmpty()) {
        return;
    }
    // Grouped in fours, so the user can compare it with what the camera's own page shows.
    QString grouped;
    for (qsizetype i = 0; i < UntrustedFingerprint.size(); i += 4) {
        grouped += QString::fromLatin1(UntrustedFingerprint.mid(i, 4)) + (i % 32 == 28 ? "\n" : " ");
    }
    const QString question =
        (UntrustedChanged ? QStringLiteral("The camera now shows another certificate than the one you trusted. "
                                           "If you did not change it, someone may be listening in.\n\n"
                                           "New certificate (SHA-256):\n%1\n"
                                           "Trust the new certificate for this camera?")
                          : QStringLiteral("Nobody vouches for the certificate of this camera. Compare its "
                                           "fingerprint with the one the camera shows in its own settings.\n\n"
                                           "Certificate (SHA-256):\n%1\n"
                                           "Trust this certificate for this camera?"))
            .arg(grouped.trimmed());
    if (!platform::AskYesNo(this, windowTitle(), question,
                            UntrustedChanged ? platform::MsgIcon::Warning : platform::MsgIcon::Question,
                            platform::MsgNo)) {
        return;
    }
    CameraExtras changed = Extras;
    changed.pinnedFingerprint = UntrustedFingerprint;
    QString error;
    if (!CameraExtrasFile::AtPaths().Write(CamID, changed, &error)) {
        ReportStoreFailure(this, windowTitle(),
                           QStringLiteral("The trusted certificate cannot be stored: %1").arg(error));
        return;
    }
    Extras = changed;
    UntrustedFingerprint.clear();
    for (QAction* a : {MTrustCertificate, PTrustCertificate}) {
        a->setEnabled(false);
    }
    PRefreshNowClick();
}

void TCameraForm::PFollowRedirectsClick() {
    CameraExtras changed = Extras;
    changed.followRedirects = !Extras.followRedirects;
    QString error;
    if (!CameraExtrasFile::AtPaths().Write(CamID, changed, &error)) {
        ReportStoreFailure(this, windowTitle(), QStringLiteral("The choice cannot be stored: %1").arg(error));
        changed = Extras;
    }
    Extras = changed;
    SetBoth(PFollowRedirects, MFollowRedirects, Extras.followRedirects);
}

} // namespace vexa
