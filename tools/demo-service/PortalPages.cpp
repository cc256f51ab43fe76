/*
 * Builds complete HTML pages as strings from the catalogue, with tiles and buttons whose clicks
 * call methods of the client that embeds the page. The tile methods return fragments, the page
 * methods join them, and Page adds the shared style and the click script; VendorPreroll alone
 * writes a document of its own. Page inserts the body as it is, so titles and other catalogue
 * texts must pass through Escape where they enter the markup. Several pages look up fixed ids and
 * use the result directly, so those entries have to stay in the catalogue.
 */
#include "PortalPages.h"

#include <ctime>
#include <sstream>

namespace zavo::demo {
namespace {

// A tile is 164 pixels wide to hold a 160 pixel picture with a 2 pixel margin on each side. The
// status line starts hidden and is shown by the click script when it has something to say.
const char kStyle[] =
    "body{margin:0;background:#131313;color:#ddd;font:13px 'Noto Sans CJK SC',sans-serif}"
    "h1{font-size:18px;color:#ff9000;margin:12px 16px}h2{font-size:15px;color:#eee;margin:14px 16px 6px}"
    ".row{display:flex;flex-wrap:wrap;gap:10px;padding:0 16px}"
    ".tile{width:164px;cursor:pointer;background:#1d1d1d;border:1px solid #2a2a2a}"
    ".tile:hover{border-color:#ff9000}.tile img{display:block;width:160px;height:90px;margin:2px}"
    ".tile .t{padding:4px 6px;color:#fff}.tile .n{padding:0 6px 6px;color:#999;font-size:12px}"
    ".ch{width:120px}.ch img{width:48px;height:48px;float:left;margin:4px}"
    ".eps{display:flex;flex-wrap:wrap;gap:6px;padding:0 16px}"
    ".ep{min-width:42px;padding:4px 8px;background:#252525;color:#ddd;cursor:pointer;text-align:center}"
    ".ep:hover{background:#ff9000;color:#000}a{color:#ff9000}"
    "#zv-status{position:fixed;bottom:0;left:0;right:0;background:#2f2f2f;color:#aaa;padding:3px 8px;"
    "font-size:12px;display:none}";

// Calls a bridge method of the client; outside the client it only says what
// would have happened (in the status line, when the page has one).
const char kBridge[] =
    "<script>function zv(m){var a=Array.prototype.slice.call(arguments,1);var x=window.external;"
    "if(x&&typeof x[m]==='function'){x[m].apply(x,a);return false;}"
    "var s=document.getElementById('zv-status');if(!s)return false;s.style.display='block';"
    "s.textContent='ZavoTV 客户端会执行: '+m+'('+a.join(', ')+')';return false;}</script>";

// Makes a JavaScript string in single quotes, which fits inside the double quotes of an onclick
// attribute. It escapes nothing, so it suits the ids turned into text that it gets here, but not
// titles.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

}  // namespace

PortalPages::PortalPages(const DemoCatalogue& catalogue, const DemoDocuments& documents, DemoHosts hosts)
    : catalogue_(catalogue), documents_(documents), hosts_(std::move(hosts)) {}

// Replaces both kinds of quotes too, so the result fits in an attribute as well as in text. Bytes
// of multi-byte UTF-8 characters never equal one of these five and pass through unchanged. Apply
// it once only: a second pass would turn "&lt;" into "&amp;lt;".
std::string PortalPages::Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// The title is escaped here, so callers pass it raw; the body and extraStyle are not. extraStyle
// follows the shared rules, so at equal specificity it wins over them. Without statusLine the
// click script finds no element to write to, and a click outside the client shows nothing.
std::string PortalPages::Page(const std::string& title, const std::string& body, const std::string& extraStyle,
                              bool statusLine) const {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + Escape(title) + "</title><style>" + kStyle +
           extraStyle + "</style>" + kBridge + "</head><body>" + body +
           (statusLine ? "<div id=\"zv-status\"></div>" : "") + "</body></html>";
}

std::string PortalPages::SeriesTile(const Series& s) const {
    // The kind of series decides which client method a click calls; both get the series id as a
    // string.
    const char* method = s.column ? "js_call_column" : "js_call_tele";
    return "<div class=\"tile\" onclick=\"return zv('" + std::string(method) + "'," + Quote(std::to_string(s.id)) +
           ")\"><img src=\"" + documents_.PictureUrl('v', s.id) + "\" alt=\"\"><div class=\"t\">" + Escape(s.title) +
           "</div><div class=\"n\">" + Escape(s.drama) + "</div></div>";
}

std::string PortalPages::FilmTile(const Film& f) const {
    return "<div class=\"tile\" onclick=\"return zv('js_call_vod'," + Quote(std::to_string(f.id)) + ")\"><img src=\"" +
           documents_.PictureUrl('v', f.id) + "\" alt=\"\"><div class=\"t\">" + Escape(f.title) +
           "</div><div class=\"n\">播放 " + std::to_string(DemoCatalogue::PlayCount(f.id)) + " 次</div></div>";
}

// The programme shown is the one running when the page is built; an open page does not follow the
// clock.
std::string PortalPages::ChannelTile(const LiveChannel& ch) const {
    std::string start;
    // This call also fills start, which the markup below prints before the name.
    std::string now = catalogue_.ProgrammeAt(ch, time(nullptr), &start);
    // The category goes to the client as a bare number but the channel id as a quoted string, so
    // the two arguments differ in type.
    return "<div class=\"tile ch\" onclick=\"return zv('js_call_live'," + std::to_string(ch.categoryId) + "," +
           Quote(std::to_string(ch.id)) + ")\"><img src=\"" + documents_.PictureUrl('c', ch.id) +
           "\" alt=\"\"><div class=\"t\">" + Escape(ch.title) + "</div><div class=\"n\">" + start + " " +
           Escape(now) + "</div></div>";
}

// Takes its series by category number: 2 for the first row, 3 and above for the later one. A
// series in a category below 2 does not appear in these rows.
std::string PortalPages::Recommend() const {
    std::ostringstream b;
    b << "<h1>ZavoTV 推荐</h1><h2>热播剧集</h2><div class=\"row\">";
    for (const Series& s : catalogue_.AllSeries())
        if (s.categoryId == 2) b << SeriesTile(s);
    b << "</div><h2>精选电影</h2><div class=\"row\">";
    for (const Film& f : catalogue_.Films()) b << FilmTile(f);
    b << "</div><h2>直播推荐</h2><div class=\"row\">";
    // One tile for each category, its first channel; front() needs every category to have at least
    // one.
    for (const LiveCategory& c : catalogue_.LiveCategories()) b << ChannelTile(c.channels.front());
    b << "</div><h2>动漫与综艺</h2><div class=\"row\">";
    for (const Series& s : catalogue_.AllSeries())
        if (s.categoryId >= 3) b << SeriesTile(s);
    // The episode list at the bottom belongs to this one series, which has to exist.
    const Series* pick = catalogue_.FindSeries(3001);
    b << "</div><h2>" << Escape(pick->title) << " 选集</h2><div class=\"eps\">";
    for (const Episode& e : pick->episodes) {
        // Passes the series id and the episode id, while the label shows the episode number.
        b << "<span class=\"ep\" onclick=\"return zv('js_call_tele_v2'," << Quote(std::to_string(pick->id)) << ","
          << Quote(std::to_string(e.id)) << ")\">" << e.number << "</span>";
    }
    b << "</div>";
    return Page("ZavoTV 推荐", b.str());
}

// Walks categories, then their subcategories, and puts series before films within each. The
// heading is written before the items are looked for, so a subcategory without items still shows
// its title above an empty row.
std::string PortalPages::Library() const {
    std::ostringstream b;
    b << "<h1>ZavoTV 片库</h1>";
    for (const VodCategory& c : catalogue_.VodCategories()) {
        for (const VodSubcategory& sub : catalogue_.Subcategories()) {
            if (sub.categoryId != c.id) continue;
            b << "<h2>" << Escape(c.title) << " · " << Escape(sub.title) << "</h2><div class=\"row\">";
            for (const Series& s : catalogue_.AllSeries())
                if (s.subId == sub.id) b << SeriesTile(s);
            for (const Film& f : catalogue_.Films())
                if (f.subId == sub.id) b << FilmTile(f);
            b << "</div>";
        }
    }
    b << "<h2>直播频道</h2>";
    for (const LiveCategory& c : catalogue_.LiveCategories()) {
        b << "<h2>" << Escape(c.title) << "</h2><div class=\"row\">";
        for (const LiveChannel& ch : c.channels) b << ChannelTile(ch);
        b << "</div>";
    }
    return Page("ZavoTV 片库", b.str());
}

// The id may be that of an episode, a series or a film, and is tried in that order, so an episode
// id wins over an equal series or film id. An id that fits none gets a page of picks instead of an
// error.
std::string PortalPages::VideoPage(int id) const {
    const Episode* episode = nullptr;
    const Series* s = catalogue_.FindEpisode(id, &episode);
    if (!s) s = catalogue_.FindSeries(id);
    std::ostringstream b;
    if (s) {
        const VodCategory* c = catalogue_.FindVodCategory(s->categoryId);
        // With an episode found, the heading is the episode's title, while the rest of the page
        // and the page title describe its series.
        b << "<h1>" << Escape(episode ? episode->title : s->title) << "</h1><div class=\"row\"><img src=\""
          << documents_.PictureUrl('v', s->id) << "\" width=\"160\" height=\"90\" alt=\"\"><p style=\"margin:0 12px\">"
          << Escape(c->title) << " · " << Escape(s->genre) << " · " << Escape(s->drama) << "<br>《" << Escape(s->title)
          << "》是 ZavoTV 演示片库中的" << Escape(s->genre) << "节目，画面与声音均由演示服务生成。</p></div><h2>选集</h2><div class=\"eps\">";
        for (const Episode& e : s->episodes) {
            // Column episodes are labelled with what follows the first underscore: "Show_12" gives
            // "12". Without an underscore, find returns npos, npos + 1 wraps to 0 and the whole
            // title is the label. Other series show the episode number.
            std::string label = s->column ? e.title.substr(e.title.find('_') + 1) : std::to_string(e.number);
            b << "<span class=\"ep\" onclick=\"return zv('js_call_tele_v2'," << Quote(std::to_string(s->id)) << ","
              << Quote(std::to_string(e.id)) << ")\">" << Escape(label) << "</span>";
        }
        // The tile below the episodes calls the client for the series as a whole, unlike the
        // buttons above, which name one episode.
        b << "</div><h2>全部加入播放列表</h2><div class=\"row\">" << SeriesTile(*s) << "</div>";
        return Page(s->title, b.str());
    }
    if (const Film* f = catalogue_.FindFilm(id)) {
        // The film's subcategory and category are used directly below, so both of its ids must
        // resolve in the catalogue.
        const VodSubcategory* sub = catalogue_.FindSubcategory(f->subId);
        b << "<h1>" << Escape(f->title) << "</h1><div class=\"row\">" << FilmTile(*f) << "<p style=\"margin:0 12px\">"
          << Escape(catalogue_.FindVodCategory(f->categoryId)->title) << " · " << Escape(sub->title)
          << "<br>演示影片，时长 20 秒，循环画面由演示服务生成。</p></div>";
        return Page(f->title, b.str());
    }
    // The default info page: today's picks.
    b << "<h1>今日看点</h1><div class=\"row\">";
    // All four picks must exist, because each result is dereferenced at once.
    for (int pick : {3001, 3010, 3016}) b << SeriesTile(*catalogue_.FindSeries(pick));
    b << FilmTile(*catalogue_.FindFilm(4007)) << "</div>";
    return Page("ZavoTV", b.str());
}

// An unknown id gives a general page with the first channel of each category.
std::string PortalPages::LivePage(int id) const {
    const LiveChannel* ch = catalogue_.FindChannel(id);
    std::ostringstream b;
    if (!ch) {
        b << "<h1>直播</h1><div class=\"row\">";
        for (const LiveCategory& c : catalogue_.LiveCategories()) b << ChannelTile(c.channels.front());
        b << "</div>";
        return Page("ZavoTV 直播", b.str());
    }
    // Read once, so the current and the next programme are worked out from the same moment.
    time_t now = time(nullptr);
    std::string nowStart, nextStart;
    std::string nowName = catalogue_.ProgrammeAt(*ch, now, &nowStart);
    // Asking for the programme at the start of the next slot gives the one that follows the
    // current one.
    std::string nextName = catalogue_.ProgrammeAt(*ch, catalogue_.NextSlotStart(now), &nextStart);
    b << "<h1>" << Escape(ch->title) << "</h1><div class=\"row\"><img src=\"" << documents_.PictureUrl('c', ch->id)
      << "\" width=\"96\" height=\"96\" alt=\"\"><p style=\"margin:0 12px\">正在播放：" << nowStart << " "
      << Escape(nowName) << "<br>即将播放：" << nextStart << " " << Escape(nextName) << "<br>"
      << (ch->switchMode == 1 ? "经由本机中继播放" : "直连播放") << "</p></div><h2>同类频道</h2><div class=\"row\">";
    // The channel itself is left out; when it is alone in its category the row stays empty.
    for (const LiveChannel& other : catalogue_.FindLiveCategory(ch->categoryId)->channels)
        if (other.id != ch->id) b << ChannelTile(other);
    b << "</div>";
    return Page(ch->title, b.str());
}

std::string PortalPages::Small() const {
    std::ostringstream b;
    b << "<h2>迷你直播</h2><div class=\"row\">";
    // Shows the second channel of each category, so every category needs at least two.
    for (const LiveCategory& c : catalogue_.LiveCategories()) b << ChannelTile(c.channels[1]);
    b << "</div>";
    // This rule comes after .ch in the style and has equal weight, so it sets channel tiles to 130
    // pixels instead of their usual 120.
    return Page("ZavoTV 迷你", b.str(), ".tile{width:130px}");
}

// The whole 314 x 250 block is one click target. It calls js_call_column without looking at the
// series' column flag, so the id used here must be one that this client method can open.
std::string PortalPages::PopupAd() const {
    const Series* s = catalogue_.FindSeries(3019);
    std::ostringstream b;
    b << "<div style=\"width:314px;height:250px;overflow:hidden;cursor:pointer;background:linear-gradient(135deg,"
         "#3a1c71,#d76d77,#ffaf7b)\" onclick=\"return zv('js_call_column',"
      << Quote(std::to_string(s->id)) << ")\"><div style=\"padding:40px 20px;color:#fff\"><div style=\"font-size:26px\">"
      << Escape(s->title) << "</div><div style=\"margin-top:12px;font-size:14px\">年度金曲之夜 · " << Escape(s->drama)
      << "</div><div style=\"margin-top:40px;font-size:13px\">点击立即观看 &gt;</div></div></div>";
    return Page("ZavoTV", b.str(), "body{background:#191919}");
}

std::string PortalPages::Feedback(bool thanked) const {
    std::ostringstream b;
    b << "<h1>反馈我们</h1>";
    if (thanked) b << "<p style=\"margin:0 16px;color:#8c8\">谢谢！您的意见已记录在演示服务的事件日志中。</p>";
    // The form has no action, so the browser posts the text to the address the page came from.
    // This method only draws the page; whoever handles the post asks for it again with thanked
    // set.
    b << "<form method=\"post\" style=\"margin:0 16px\"><textarea name=\"text\" rows=\"6\" cols=\"50\"></textarea><br>"
         "<input type=\"submit\" value=\"提交\"></form>";
    return Page("ZavoTV 反馈", b.str());
}

std::string PortalPages::Download(const std::string& installerUrl, const std::string& version) const {
    std::ostringstream b;
    // The address is escaped because it goes into a quoted attribute, where a bare quote would end
    // it.
    b << "<h1>下载 ZavoTV</h1><p style=\"margin:0 16px\">最新版本：" << Escape(version) << "<br><a href=\""
      << Escape(installerUrl) << "\">下载演示安装程序</a>（演示服务生成的脚本，不会安装任何东西）</p>";
    return Page("下载 ZavoTV", b.str());
}

std::string PortalPages::RecommendStrip() const {
    // The library panel shows this page in a browser w + 41 wide, clipped to
    // (12, 17)-(312, 117); its close mark sits in the band 53 to 29 pixels left
    // of the right edge, 17 to 37 pixels from the top.
    const Series* s = catalogue_.FindSeries(3001);
    std::ostringstream b;
    // The block's offset and size match the clipped area exactly: 12 + 300 = 312 and 17 + 100 =
    // 117. The close mark is placed from the right edge, 29 + 24 = 53 pixels, and ends at 17 + 20
    // = 37 from the top, so it covers the band named above. It is only drawn here and has no click
    // handler. Change these numbers only together with the panel.
    b << "<div style=\"position:absolute;left:12px;top:17px;width:300px;height:100px;cursor:pointer;"
         "background:linear-gradient(90deg,#101010,#3b2a10)\" onclick=\"return zv('js_call_tele',"
      << Quote(std::to_string(s->id)) << ")\"><img src=\"" << documents_.PictureUrl('v', s->id)
      << "\" style=\"position:absolute;left:8px;top:14px;width:128px;height:72px\" alt=\"\">"
         "<div style=\"position:absolute;left:146px;top:22px;color:#ff9000;font-size:15px\">"
      << Escape(s->title) << "</div><div style=\"position:absolute;left:146px;top:48px;color:#aaa;font-size:12px\">"
      << Escape(s->drama) << " · 今日推荐</div></div>"
         "<div title=\"关闭\" style=\"position:absolute;right:29px;top:17px;width:24px;height:20px;line-height:20px;"
         "text-align:center;color:#ddd;background:#333;font-size:14px\">×</div>";
    // The strip's browser may have no bridge; a click then does nothing.
    return Page("ZavoTV 推荐条", b.str(), "body{background:#131313;overflow:hidden}", false);
}

// On load the page reports load_complete, or PreAdError when the query has error=1. playPreAD then
// shows the card and counts down once a second; at zero the card is hidden and "play" is sent,
// unless silent=1. stopHandler hides the card without sending "play".
std::string PortalPages::VendorPreroll() const {
    // The movie contract: FSCommand through window.external, moviePlay() on
    // Play, playPreAD([seconds]), stopHandler() and pauseHandler() by name.
    const Series* s = catalogue_.FindSeries(3008);
    // The script keeps one timer, and playPreAD clears it first, so a repeated call starts over
    // instead of counting twice as fast. pauseHandler also clears it, and there is no resume: the
    // next playPreAD runs the full length again.
    std::ostringstream b;
    // A length in the query wins over the argument. The number 0 as argument counts as absent and
    // gives 8, while the text '0' ends the card at once; text that is not a number gives 8 too.
    // The bar shows the elapsed share: with total 8 and left 6 it is 100 * 2 / 8 = 25 percent. cmd
    // swallows exceptions, so the card also runs in a browser without FSCommand.
    b << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>AdPlayer</title><style>"
         "html,body{margin:0;height:100%;background:#0b0b0b;color:#fff;font:14px 'Noto Sans CJK SC',sans-serif;overflow:hidden}"
         "#card{position:absolute;inset:0;display:none;background:linear-gradient(160deg,#1f1c2c,#928dab)}"
         "#name{position:absolute;left:8%;top:30%;font-size:32px}#line{position:absolute;left:8%;top:48%;color:#ddd}"
         "#left{position:absolute;right:12px;top:10px;background:rgba(0,0,0,.5);padding:2px 8px}"
         "#bar{position:absolute;left:0;bottom:0;height:4px;background:#ff9000;width:0}"
         "#paused{position:absolute;inset:0;display:none;background:rgba(0,0,0,.6);text-align:center;padding-top:20%;font-size:22px}"
         "</style></head><body><div id=\"card\"><div id=\"name\">" << Escape(s->title) << "</div><div id=\"line\">"
      << Escape(s->genre) << " · " << Escape(s->drama) << " · 演示广告</div><div id=\"left\"></div><div id=\"bar\"></div></div>"
         "<div id=\"paused\">广告已暂停</div><script>"
         "var total=0,left=0,timer=null;"
         "function cmd(c,a){try{window.external.FSCommand(c,a||'');}catch(e){}}"
         "function el(i){return document.getElementById(i);}"
         "function draw(){el('left').textContent=left+' 秒';el('bar').style.width=(total?100*(total-left)/total:0)+'%';}"
         "function stop(){if(timer){clearInterval(timer);timer=null;}}"
         "function qp(n){var m=location.search.match(new RegExp('[?&]'+n+'=([^&]*)'));return m?m[1]:null;}"
         // ?seconds=N fixes the card's length (0: "play" at once); ?silent=1 never says "play".
         "var fixed=qp('seconds'),silent=qp('silent')==='1';"
         "function done(){el('card').style.display='none';if(!silent){cmd('play');}}"
         "function tick(){left--;draw();if(left<=0){stop();done();}}"
         "window.moviePlay=function(){return true;};"
         "window.playPreAD=function(seconds){stop();var n=parseInt(fixed!==null?fixed:(seconds||'8'),10);"
         "if(isNaN(n)){n=8;}el('paused').style.display='none';if(n<=0){done();return true;}total=left=n;"
         "el('card').style.display='block';draw();timer=setInterval(tick,1000);return true;};"
         "window.stopHandler=function(){stop();el('card').style.display='none';el('paused').style.display='none';return true;};"
         "window.pauseHandler=function(){stop();el('card').style.display='block';el('paused').style.display='block';return true;};"
         "window.addEventListener('load',function(){if(location.search.indexOf('error=1')>=0){cmd('PreAdError');}"
         "else{cmd('load_complete');}});"
         "</script></body></html>";
    // Returned without Page, so neither the shared style nor the zv function is available in this
    // document.
    return b.str();
}

}  // namespace zavo::demo
