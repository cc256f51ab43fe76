// How a movie name of the client ("skin/AFP.swf", a vendor's http address)
// becomes the HTML5 document the movie host loads.
#pragma once

#include <QString>
#include <QUrl>

namespace zavo {

// A name whose path ends in ".swf" (any case) names the HTML5 document beside
// it with ".html" in place of ".swf": "skin/AFP.swf" -> "skin/AFP.html",
// "http://ad/p/AdPlayer.swf?x=1" -> "http://ad/p/AdPlayer.html?x=1". Other
// names are kept. A relative path is resolved against moduleFolder; an
// absolute path or a file/http address stands as it is.
QUrl MovieDocumentUrl(const QString& name, const QString& moduleFolder);

}  // namespace zavo
