#include "chartwindows/ChartImageCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMimeData>
#include <exception>
#include <filesystem>
#include <optional>

#include "core/RasterCanvas.h"
#include "core/VectorCanvas.h"
#include "platform/ImageFiles.h"

namespace {

// The save dialog's filters, in the order of ImageFormat.
const QString ImageFilter = QStringLiteral("Рисунок PNG|*.png|Рисунок SVG|*.svg|Документ PDF|*.pdf");

ImageFormat FormatOfFilter(int filterIndex) {
    switch (filterIndex) {
        case 2:
            return ImageFormat::Svg;
        case 3:
            return ImageFormat::Pdf;
        default:
            return ImageFormat::Png;
    }
}

int FilterOfFormat(ImageFormat format) { return static_cast<int>(format) + 1; }

// Hands every call to two canvases: one drawing, as pixels and as shapes.
class CanvasPair : public TCanvas {
public:
    CanvasPair(TCanvas& first, TCanvas& second) : first_(first), second_(second) {}
    void MoveTo(std::int32_t x, std::int32_t y) override {
        first_.MoveTo(x, y);
        second_.MoveTo(x, y);
    }
    void LineTo(std::int32_t x, std::int32_t y) override {
        first_.LineTo(x, y);
        second_.LineTo(x, y);
    }
    void FillRect(const TRect& rect) override {
        first_.FillRect(rect);
        second_.FillRect(rect);
    }
    void SetPenColor(TColor color) override {
        first_.SetPenColor(color);
        second_.SetPenColor(color);
    }

private:
    TCanvas& first_;
    TCanvas& second_;
};

// A fault the window has not shown yet for the file as it is now comes back from
// the drawing, to be shown once the image is out; what was drawn before it stays
// in the image, as it stays in the window.
template <class Draw>
std::exception_ptr DrawKeepingFault(Draw&& draw) {
    try {
        draw();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

ChartImageCommands::ChartImageCommands(TForm& form, ChartWindowDrawing& chart) : form_(form), chart_(chart) {
    dialog_.SetFilter(ImageFilter);
    form.WhenFirstShown([this] { CreateMenu(); });
}

// Made at the first show: seven menus with their shortcuts are a good part of a
// start-up that shows none of their windows.
void ChartImageCommands::CreateMenu() {
    TForm& form = form_;
    PopupMenu1 = new TPopupMenu(&form);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SaveAs1 = PopupMenu1->AddItem(QStringLiteral("SaveAs1"), QStringLiteral("&Сохранить как…"));
    SaveAs1->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAs1->OnClick = [this](TObject* sender) { SaveAs1Click(sender); };
    Copy1 = PopupMenu1->AddItem(QStringLiteral("Copy1"), QStringLiteral("&Копировать"));
    Copy1->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Copy1->OnClick = [this](TObject* sender) { Copy1Click(sender); };
    PopupMenu1->AttachTo(form.Client());
}

void ChartImageCommands::SaveAs1Click(TObject* /*Sender*/) {
    const ImageFormat offered = FormatOfFilter(dialog_.FilterIndex());
    const std::filesystem::path stem = std::filesystem::path(std::string(chart_.Member().FileName)).stem();
    std::filesystem::path name = stem;
    name += ImageExtension(offered);
    dialog_.SetFileName((folder_.empty() ? name : std::filesystem::path(folder_) / name).string());
    if (!dialog_.Execute()) return;

    std::string fileName = dialog_.GetFileName();
    ImageFormat format = FormatOfFilter(dialog_.FilterIndex());
    if (const std::optional<ImageFormat> typed = ImageFormatOfName(fileName)) {
        format = *typed;
    } else {
        fileName += ImageExtension(format);
    }

    DrawingImage image(format, form_.ClientWidth(), form_.ClientHeight(), clBtnFace);
    const std::exception_ptr fault = DrawKeepingFault([&] {
        image.Canvas().FillRect(Rect(0, 0, form_.ClientWidth(), form_.ClientHeight()));
        chart_.Draw(image.Canvas());
    });
    image.Save(fileName, form_.Caption());
    folder_ = std::filesystem::path(fileName).parent_path().string();
    dialog_.SetFilterIndex(FilterOfFormat(format));
    if (fault) std::rethrow_exception(fault);
}

void ChartImageCommands::Copy1Click(TObject* /*Sender*/) {
    const int width = form_.ClientWidth();
    const int height = form_.ClientHeight();
    RasterCanvas raster(width, height, clBtnFace);
    VectorCanvas vector(width, height, clBtnFace);
    CanvasPair both(raster, vector);
    const std::exception_ptr fault = DrawKeepingFault([&] {
        both.FillRect(Rect(0, 0, width, height));
        chart_.Draw(both);
    });
    auto* data = new QMimeData;
    data->setImageData(ImageOfCanvas(raster));
    data->setData(QStringLiteral("image/svg+xml"), QByteArray::fromStdString(SvgOfDrawing(vector)));
    QGuiApplication::clipboard()->setMimeData(data);
    if (fault) std::rethrow_exception(fault);
}
