#include "VideoGeometry.h"

#include <numeric>

namespace zavo {

namespace {

VideoRect Centred(const VideoRect& client, int width, int height) {
    return {client.left + (client.width - width) / 2, client.top + (client.height - height) / 2,
            width, height};
}

int Multiple(const VideoRect& client, int a, int b) {
    if (a <= 0 || b <= 0 || a > client.width || b > client.height)
        return 0;
    const int k = client.width / a;
    const int kh = client.height / b;
    return k < kh ? k : kh;
}

}  // namespace

VideoRect RatioRect(const VideoRect& client, int a, int b) {
    const int k = Multiple(client, a, b);
    return Centred(client, k * a, k * b);
}

VideoRect SourceSizeRect(const VideoRect& client, int videoWidth, int videoHeight) {
    const int g = std::gcd(videoWidth, videoHeight);
    const int unitWidth = videoWidth / g;
    const int unitHeight = videoHeight / g;
    const int k = Multiple(client, unitWidth, unitHeight);
    if (k * unitWidth >= 590)
        return Centred(client, k * unitWidth, k * unitHeight);
    const int height =
        static_cast<int>(static_cast<long long>(client.width) * videoHeight / videoWidth);
    return Centred(client, client.width, height);
}

bool AspectRect(int mode, const VideoRect& client, int videoWidth, int videoHeight,
                VideoRect* rect) {
    switch (mode) {
        case 2:
            *rect = RatioRect(client, 4, 3);
            return true;
        case 3:
            *rect = RatioRect(client, 16, 9);
            return true;
        case 4:
            *rect = client;
            return true;
        default:
            if (videoWidth < 1 || videoHeight < 1)
                return false;
            *rect = SourceSizeRect(client, videoWidth, videoHeight);
            return true;
    }
}

double AspectRatio(int mode) {
    switch (mode) {
        case 2:
            return 4.0 / 3.0;
        case 3:
            return 16.0 / 9.0;
        case 4:
            return -1.0;
        default:
            return 0.0;
    }
}

}  // namespace zavo
