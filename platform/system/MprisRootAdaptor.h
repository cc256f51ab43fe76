// org.mpris.MediaPlayer2 of MprisService: identity, Raise and Quit.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace zavo {

class MprisService;

// Qt's meta-object data turns the properties and public slots below into D-Bus properties and
// methods, so renaming one changes what bus clients see.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);

    bool CanQuit() const;
    bool CanRaise() const;
    // False tells clients not to look for the optional TrackList interface.
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("ZavoTV"); }
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    // Not owned: the service is the QObject parent and deletes this adaptor.
    MprisService* service_;
};

}  // namespace zavo
