// Draws the about box's picture: a spectrogram-like view of a gliding vowel (formant bands over
// voicing striations) with the program's name, written as Manual/infojpg.jpg.
// Usage: larkspur-about_picture OUTPUT.jpg

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSize = 256;

// Formant frequency of a track at time t (0..1): a glide from /a/ to /i/.
double Formant(int index, double t) {
    static const double from[] = {750, 1250, 2550, 3500};
    static const double to[] = {300, 2250, 2950, 3700};
    const double s = 0.5 - 0.5 * std::cos(M_PI * std::clamp((t - 0.25) / 0.5, 0.0, 1.0));
    return from[index] + (to[index] - from[index]) * s;
}

QImage Spectrogram() {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    const double topHz = 5000;
    for (int x = 0; x < kSize; ++x) {
        const double t = x / double(kSize - 1);
        const double f0 = 130 + 25 * std::sin(M_PI * t);
        for (int y = 0; y < kSize; ++y) {
            const double hz = topHz * (kSize - 1 - y) / (kSize - 1);
            double level = 0;
            for (int k = 0; k < 4; ++k) {
                const double bandwidth = 90 + 40 * k;
                const double d = (hz - Formant(k, t)) / bandwidth;
                level += std::exp(-d * d) * (1.0 - 0.18 * k);
            }
            // Harmonics of the voice give the horizontal striations.
            const double harmonic = 0.55 + 0.45 * std::pow(std::cos(M_PI * hz / f0), 2);
            level *= harmonic * (1.0 - 0.35 * hz / topHz);
            const double edge = std::min({t * 8, (1 - t) * 8, 1.0});
            const int v = static_cast<int>(255 * std::clamp(1.6 * level * edge, 0.0, 1.0));
            image.setPixel(x, y, qRgb(255 - v, 255 - v * 3 / 4, 255 - v / 3));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argv[0]);
        return 2;
    }
    QImage image = Spectrogram();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The formant tracks as dots, as the spectrogram window shows them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 30));
    for (int x = 8; x < kSize - 8; x += 6) {
        for (int k = 0; k < 4; ++k) {
            const double y = (kSize - 1) * (1 - Formant(k, x / double(kSize - 1)) / 5000);
            painter.drawEllipse(QPointF(x, y), 1.6, 1.6);
        }
    }
    QFont font("DejaVu Sans", 22, QFont::Bold);
    painter.setFont(font);
    painter.setPen(QColor(60, 30, 110));
    painter.drawText(QRect(0, 8, kSize, 40), Qt::AlignHCenter, "Larkspur");
    painter.end();
    if (!image.save(argv[1], "JPG", 90)) {
        std::fprintf(stderr, "%s: cannot write the picture\n", argv[1]);
        return 1;
    }
    return 0;
}
