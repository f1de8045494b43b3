/*
 * Holds the plug-in's wording as English and Japanese pairs and hooks it into Qt as a translator.
 * install_texts joins this table with the program's own, keeps the resulting translator in one
 * function-local owner and registers it with the application; remove_texts destroys it. Both work
 * on that same owner, so a non-null pointer there means that the Japanese texts are in place.
 */
#include "vireo/premiere/Japanese.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

#include "vireosp/dialogs/Japanese.h"

namespace vireo_premiere {

namespace {

// The English side repeats the wording the code passes to tr_text, such as "fexp_thr_create()
// failed.", so a message reworded there needs the same change here.
constexpr win::TextPair kTexts[] = {
    // Settings dialog.
    {"Audio setting", "オーディオ設定"},
    {"B&itrate", "ビットレート(&I)"},
    {"kbits/s (when stereo)", "kbits/s (ステレオ時)"},
    {"Stereo", "ステレオ"},
    {"Joint Stereo", "ジョイントステレオ"},
    {"Dual Channel", "デュアルチャンネル"},
    {"Stereo Mode", "ステレオモード"},
    {"&CRC", "CRC(&C)"},
    {"Frame rate", "フレームレート"},
    {"Time code setting", "タイムコード設定"},
    {"&Extensions...", "拡張子(&E)..."},
    {"About...", "バージョン情報..."},
    {"About", "バージョン情報"},
    {"PanScan", "パンスキャン"},
    {"&Load...", "読み込み(&L)..."},
    {"Pulldown List", "プルダウンリスト"},
    {"Pulldown List (*.pdn)", "プルダウンリスト (*.pdn)"},
    // Extensions dialog.
    {"Extensions", "拡張子"},
    {"MPEG-2 video (ES)", "MPEG-2 ビデオ (ES)"},
    {"MPEG-1 video (ES)", "MPEG-1 ビデオ (ES)"},
    {"MPEG-1 audio", "MPEG-1 オーディオ"},
    {"MPEG-2 program stream", "MPEG-2 プログラムストリーム"},
    {"MPEG-1 system stream", "MPEG-1 システムストリーム"},
    {"Video information", "ビデオ情報"},
    // Performance report.
    {"Performance", "パフォーマンス"},
    {"Elapsed:", "経過時間:"},
    {"Frames:", "フレーム数:"},
    {"Frame reading:", "フレーム読み込み:"},
    {"RGB to YUV:", "RGB から YUV:"},
    {"Encoding:", "エンコード:"},
    // Export.
    {"Exporting audio file...", "オーディオファイルをエクスポートしています..."},
    {"Creating video information file...", "ビデオ情報ファイルを作成しています..."},
    {"Cancel", "キャンセル"},
    {"The export range has no frames to encode.",
     "エクスポート範囲にエンコードするフレームがありません。"},
    {"The frame width must be a multiple of 16.", "フレームの幅は 16 の倍数でなければなりません。"},
    {"Received invalid parameter info. Using default.",
     "無効なパラメータ情報を受け取りました。既定値を使用します。"},
    {"fexp_thr_create() failed.", "fexp_thr_create() に失敗しました。"},
    {"The plug-in has been removed.", "プラグインを削除しました。"},
    {"These files could not be removed:", "次のファイルを削除できませんでした:"},
    {"The settings are kept, so that a second uninstall can finish the removal.",
     "設定は残してあります。もう一度アンインストールすると削除を完了できます。"},
    {"The plug-in's settings have been removed. Its files were left in place: the installation "
     "records do not name the folder it lies in.",
     "プラグインの設定を削除しました。インストール情報がプラグインのフォルダを示していないため、"
     "ファイルは残してあります。"},
};

// A static inside the function is made at first use, so no order of static construction matters.
std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

win::TextTable japanese_texts() {
    return kTexts;
}

// True means a translator is in place, even one from an earlier call. `force` skips the question
// of the user's language, but not the need for an application object.
bool install_texts(bool force) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed() || (!force && !win::UserWantsJapanese("VIREOSP_LANG")))
        return installed() != nullptr;
    // The plug-in's own wording first, then the program's for the dialogs it shares.
    installed().reset(win::NewTableTranslator({kTexts, vireosp::japanese_texts()}));
    // Qt keeps just the pointer and takes no ownership, so the owner must outlive the
    // registration.
    app->installTranslator(installed().get());
    return true;
}

// Harmless when nothing is installed; a later install_texts builds a new translator.
void remove_texts() {
    // A deleted translator leaves the application by itself.
    installed().reset();
}

}  // namespace vireo_premiere
