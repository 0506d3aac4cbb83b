#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class TAboutForm;

// The about box as a non-visual component: it carries the box's six texts
// and, on Execute, builds a fresh about form, fills it, shows it modally and
// frees it. The texts are plain settings; writing one does nothing else.
class TAboutDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ProductName READ ProductName WRITE SetProductName)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(QString Author READ Author WRITE SetAuthor)
    Q_PROPERTY(QString Email READ Email WRITE SetEmail)
    Q_PROPERTY(QString Website READ Website WRITE SetWebsite)

public:
    explicit TAboutDialog(QObject* owner = nullptr);
    ~TAboutDialog() override;

    QString ProductName() const { return FProductName; }
    void SetProductName(const QString& value) { FProductName = value; }
    QString Version() const { return FVersion; }
    void SetVersion(const QString& value) { FVersion = value; }
    QString Comment() const { return FComment; }
    void SetComment(const QString& value) { FComment = value; }
    QString Author() const { return FAuthor; }
    void SetAuthor(const QString& value) { FAuthor = value; }
    // A bare address; the link puts "mailto:" in front.
    QString Email() const { return FEmail; }
    void SetEmail(const QString& value) { FEmail = value; }
    // A full address with its scheme, so the desktop can open it by itself.
    QString Website() const { return FWebsite; }
    void SetWebsite(const QString& value) { FWebsite = value; }

    // Shows the box modally, as a dialog of the window that owns this
    // component (of the active window when no window owns it), and returns
    // when it has closed. Throws
    // EPlatformError when the form cannot be built; a form built before the
    // error stays with this component and is freed with it.
    void Execute();

signals:
    // What the box's tiled background could not paint, once that paint is over.
    void PaintFailed(const QString& message);

private:
    QString FProductName;
    QString FVersion;
    QString FComment;
    QString FAuthor;
    QString FEmail;
    QString FWebsite;
    // The forms being shown; more than one only when a box is opened from
    // inside another one's modal loop. Each is also a child of its window,
    // which may free it first when it goes while the box is open.
    std::vector<QPointer<TAboutForm>> FForms;
};
