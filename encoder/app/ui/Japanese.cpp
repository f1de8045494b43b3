/*
 * Gives the program its Japanese texts from a table built into the code, with no translation file
 * to load. install_translation() decides from its force argument, the VIREOSP_LANG variable and
 * the system locale whether to install the translator. Once it is installed, Qt's tr() calls reach
 * JapaneseTranslator::translate(), which looks the English text up in table(). A text without an
 * entry stays in English. Install it before the windows are built, because a text already fetched
 * with tr() is not changed by the lookup.
 */
#include "Japanese.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QTranslator>

namespace vireosp {

namespace {

// English text -> Japanese text, for every context of the program.
const QHash<QString, QString>& table() {
    // Built on the first call and kept until the program ends. A key must equal the source text to
    // the last character, including the & mark, a tab with its shortcut, dots and colons: "Saving"
    // and "Saving:" are two entries, and so are "Avg" and "Avg.". Changing an English text in a
    // dialog therefore means changing its key here, or that text falls back to English. Keep the
    // %s and %d marks of a text in the same number and order in its translation. A key may stand
    // here only once, as a QHash holds one value per key.
    static const QHash<QString, QString> t = {
        // Main window and menus.
        {"Title", "タイトル"},
        {"Files", "ファイル数"},
        {"Frames", "フレーム数"},
        {"Duration", "時間"},
        {"Video", "ビデオ"},
        {"Audio", "オーディオ"},
        {"Encode", "エンコード"},
        {"Exit", "終了"},
        {"&File", "ファイル(&F)"},
        {"&Open", "開く(&O)"},
        {"&File...", "ファイル(&F)..."},
        {"&Project...", "プロジェクト(&P)..."},
        {"&New...\tCtrl+N", "新規(&N)...\tCtrl+N"},
        {"&Save\tCtrl+S", "上書き保存(&S)\tCtrl+S"},
        {"Save &as", "名前を付けて保存(&A)"},
        {"E&xit", "終了(&X)"},
        {"&Options", "オプション(&O)"},
        {"&Extensions...", "拡張子(&E)..."},
        {"&Template", "テンプレート(&T)"},
        {"&Help", "ヘルプ(&H)"},
        {"E&ncode", "エンコード(&N)"},
        {"&Edit...", "編集(&E)..."},
        {"&Up", "上へ(&U)"},
        {"&Down", "下へ(&D)"},
        {"&Add...", "追加(&A)..."},
        {"&Copy", "コピー(&C)"},
        {"Delete", "削除"},
        // Settings dialogs.
        {"Encode setting", "エンコード設定"},
        {"&Title", "タイトル(&T)"},
        {"&Input files", "入力ファイル(&I)"},
        {"&Setting...", "設定(&S)..."},
        {"Drop frame", "ドロップフレーム"},
        {"&Video files", "ビデオファイル(&V)"},
        {"(Second Pass)", "(セカンドパス)"},
        {"Video in&formation file", "ビデオ情報ファイル(&F)"},
        {"&Audio file", "オーディオファイル(&A)"},
        {"Vide&o...", "ビデオ(&O)..."},
        {"A&udio...", "オーディオ(&U)..."},
        {"&Quality...", "画質(&Q)..."},
        {"&Mode", "モード(&M)"},
        {"&Bitrate", "ビットレート(&B)"},
        {"Quantization factor and &Bitrate", "量子化係数とビットレート(&B)"},
        {"&Bitrate (kbits/sec)", "ビットレート (kbits/sec)(&B)"},
        {"Avg", "平均"},
        {"Create &new file", "新規作成(&N)"},
        {"Use e&xisting file", "既存のファイルを使用(&X)"},
        {"&3:2 pulldown detection", "3:2 プルダウン検出(&3)"},
        {"Settin&g...", "設定(&G)..."},
        {"Letter box &hint", "レターボックスヒント(&H)"},
        {"Pans&can", "パンスキャン(&C)"},
        {"Aspect &Ratio", "アスペクト比(&R)"},
        {"Encode No&w", "今すぐエンコード(&W)"},
        {"Video output file", "ビデオ出力ファイル"},
        {"Video information file", "ビデオ情報ファイル"},
        {"Audio output file", "オーディオ出力ファイル"},
        {"Video setting", "ビデオ設定"},
        {"GOP sequence", "GOP シーケンス"},
        {"Add sequence &end code", "シーケンスエンドコードを付加(&E)"},
        {"&DVD Video compliant", "DVD ビデオ準拠(&D)"},
        {"DVD Video mul&tiangle", "DVD ビデオマルチアングル(&T)"},
        {"Close &all GOPs", "すべての GOP を閉じる(&A)"},
        {"&Restrict auto I frame insertion", "自動 I フレーム挿入を制限(&R)"},
        {"Equalize each GOP's &bit length", "各 GOP のビット長を均一化(&B)"},
        {"&Half horizontal resolution", "水平解像度を半分に(&H)"},
        {"Half &vertical resolution", "垂直解像度を半分に(&V)"},
        {"Make room for &USCC", "USCC の領域を確保(&U)"},
        {"Offset &line", "オフセットライン(&L)"},
        {"Frame rate", "フレームレート"},
        {"Set...", "設定..."},
        {"&Quantization matrices...", "量子化マトリクス(&Q)..."},
        {"&Packet size", "パケットサイズ(&P)"},
        {"Frame rate setting", "フレームレート設定"},
        {"Audio setting", "オーディオ設定"},
        {"Bitrate will be halved if the source is monaural.",
         "ソースがモノラルの場合、ビットレートは半分になります。"},
        {"Monaural", "モノラル"},
        {"Stereo", "ステレオ"},
        {"Joint stereo", "ジョイントステレオ"},
        {"Dual channel", "デュアルチャンネル"},
        {"Sampling &Frequency", "サンプリング周波数(&F)"},
        {"Default", "デフォルト"},
        {"Enable &CRC", "CRC を有効にする(&C)"},
        {"About", "バージョン情報"},
        {"&About...", "バージョン情報(&A)..."},
        {"Vireo Studio Web Page", "Vireo Studio Web ページ"},
        // Encoding dialog and outputting.
        {"Encoding", "エンコード中"},
        {"Saving", "保存先"},
        {"Saving:", "保存先:"},
        {"Total frames", "総フレーム数"},
        {"Encoded frames", "エンコード済みフレーム数"},
        {"Encoded fields", "エンコード済みフィールド数"},
        {"File size (KB)", "ファイルサイズ (KB)"},
        {"Elapsed", "経過時間"},
        {"Time left", "残り時間"},
        {"Quantizer scale I", "量子化スケール I"},
        {"Bitrate (Mbps) Curr.", "ビットレート (Mbps) 現在"},
        {"Avg.", "平均"},
        {"Speed", "速度"},
        {"Pass", "パス"},
        {"Cancel", "キャンセル"},
        {"Outputting", "出力中"},
        // Extensions page.
        {"Extensions", "拡張子"},
        {"Extensions for output files", "出力ファイルの拡張子"},
        {"Encoder &control list:", "エンコーダ制御リスト(&C):"},
        {"MPEG-2 Video &elementary stream:", "MPEG-2 ビデオ エレメンタリストリーム(&E):"},
        {"MPEG-1 Video e&lementary stream:", "MPEG-1 ビデオ エレメンタリストリーム(&L):"},
        {"MPEG-2 &Program stream:", "MPEG-2 プログラムストリーム(&P):"},
        {"MPEG-1 &System stream:", "MPEG-1 システムストリーム(&S):"},
        {"MPEG-1 &Audio elementary stream:", "MPEG-1 オーディオ エレメンタリストリーム(&A):"},
        {"&Video CD", "ビデオ CD(&V)"},
        {"S&uper Video CD", "スーパー ビデオ CD(&U)"},
        {"Video &information file:", "ビデオ情報ファイル(&I):"},
        // Job list texts and messages.
        {"noname", "無題"},
        {"Save changes to '%s' ?", "'%s' への変更を保存しますか?"},
        {"Can't save ecl file.", "ECL ファイルを保存できません。"},
        {"Can't open ecl file.", "ECL ファイルを開けません。"},
        {"%s is not a ECL for %s.", "%s は %s の ECL ではありません。"},
        {"Frame size %dx%d is not supported. Supported frame size is up to %dx%d.",
         "フレームサイズ %dx%d はサポートされていません。サポートされるフレームサイズは %dx%d "
         "までです。"},
        {"Frame rate %d/%d is not supported. Supported frame rate are 23.976, 24, 25, 29.97, 30.",
         "フレームレート %d/%d はサポートされていません。サポートされるフレームレートは "
         "23.976、24、25、29.97、30 です。"},
        {"GetFileAttributes() failed", "GetFileAttributes() に失敗しました"},
        {"FindFirstFile() failed", "FindFirstFile() に失敗しました"},
        {"MP CBR: %d kbps", "MP CBR: %d kbps"},
        {"OPV: Q %d (%d-%d kbps)", "OPV: Q %d (%d-%d kbps)"},
        {"MPEG Monaural %d kbps", "MPEG モノラル %d kbps"},
        {"MPEG Stereo %d kbps", "MPEG ステレオ %d kbps"},
        {"MPEG Joint Stereo %d kbps", "MPEG ジョイントステレオ %d kbps"},
        {"MPEG Dual Channel %d kbps", "MPEG デュアルチャンネル %d kbps"},
        {"Wave format", "Wave 形式"},
        {"AIFF format", "AIFF 形式"},
        // Quantiser matrices.
        {"Quantize Matrices setting", "量子化マトリクス設定"},
        {"Save quantize matrices", "量子化マトリクスの保存"},
        {"Save these quantize matrices as:", "この量子化マトリクスの保存名:"},
        {"Intra", "イントラ"},
        {"Non intra", "非イントラ"},
        {"&Transpose", "転置(&T)"},
        {"&Save...", "保存(&S)..."},
        {"&Delete", "削除(&D)"},
        {"Standard", "標準"},
        {"MPEG standard", "MPEG 標準"},
        {"Smooth (CG etc.)", "なめらか (CG など)"},
        {"Very low bitrate", "低ビットレート"},
        {"Ultra low bitrate", "超低ビットレート"},
        {"This name is reserved. Please specify another name.",
         "この名前は予約されています。別の名前を指定してください。"},
        {"Replace '%s' ?", "'%s' を置き換えますか?"},
        {"Are you sure you want to delete '%s' ?", "'%s' を削除してもよろしいですか?"},
        // Quality setting.
        {"Quality setting", "画質設定"},
        {"Save parameter set", "パラメータセットの保存"},
        {"Simple setting", "簡易設定"},
        {"&Natural picture", "自然画(&N)"},
        {"Computer &Graphics", "CG(&G)"},
        {"Ani&mation", "アニメーション(&M)"},
        {"Easy", "易しい"},
        {"Difficult", "難しい"},
        {"Use T&emplate", "テンプレートを使用(&E)"},
        {"&Remove...", "削除(&R)..."},
        {"&Low pass filter", "ローパスフィルタ(&L)"},
        {"Effect restricted &vertical filter", "効果制限付き垂直フィルタ(&V)"},
        {"&Dithered quantization", "ディザ量子化(&D)"},
        {"&Quantizer characteristics (Flat part priority)", "量子化特性 (平坦部優先)(&Q)"},
        {"Intra block DC precision", "イントラブロック DC 精度"},
        {"Block scanning order", "ブロックスキャン順序"},
        {"&Zigzag", "ジグザグ(&Z)"},
        {"Alternate", "オルタネート"},
        {"&Progressive frame flag", "プログレッシブフレームフラグ(&P)"},
        {"Nature", "自然画"},
        {"Animation", "アニメーション"},
        // Sequence display extension.
        {"Sequence display extension setting", "シーケンスディスプレイ拡張設定"},
        {"Video format", "ビデオ形式"},
        {"Colour description", "色記述"},
        {"Colour primaries", "原色"},
        {"Transfer characteristics", "伝達特性"},
        {"Matrix coefficients", "マトリクス係数"},
        {"Display horizontal size", "表示水平サイズ"},
        {"Display vertical size", "表示垂直サイズ"},
        {"(Forbidden)", "(禁止)"},
        {"Unspecified Video", "未指定ビデオ"},
        {"Reserved", "予約"},
        {"Component", "コンポーネント"},
        {"Unspecified", "未指定"},
        {"Linear transfer characteristics", "線形伝達特性"},
    };
    // Returned by reference, so a lookup doesn't copy the table; the static object outlives its
    // callers' use of it.
    return t;
}

// Replaces the lookup of QTranslator, which would otherwise search a loaded file. It holds no data
// itself, so its two overrides are all that Qt needs to use the table.
class JapaneseTranslator : public QTranslator {
public:
    // The context, the disambiguation text and the count are ignored. Two dialogs that use the
    // same English text thus share one translation, and a count can't select a plural form. A word
    // that needs different Japanese in two places needs two different English texts.
    QString translate(const char*, const char* source, const char*, int) const override {
        // The source arrives as UTF-8 bytes and is converted to match the QString keys. One search
        // serves both the test and the value below.
        const auto it = table().constFind(QString::fromUtf8(source));
        // A null string tells Qt that this translator has no answer, so it tries any other
        // installed translator and finally shows the source text. "Elapsed" comes back as "経過時間",
        // while "GOP" has no entry and stays "GOP".
        return it == table().constEnd() ? QString() : it.value();
    }
    // QTranslator counts as empty while no file is loaded. Without this override
    // installTranslator() would return false and send no LanguageChange event.
    bool isEmpty() const override { return false; }
};

}  // namespace

// Returns the installed translator, or nullptr when the program stays in English. The object is
// static, so the caller must not delete it.
QTranslator* install_translation(QCoreApplication& app, bool force) {
    // qgetenv() gives an empty array for an unset variable as well as for an empty one, so both
    // leave the choice to the system locale.
    const QByteArray lang = qgetenv("VIREOSP_LANG");
    // A set variable beats the locale: with "en" on a Japanese system nothing is installed, and
    // with "ja" on an English one the translator is. The match is exact, so "ja_JP" doesn't count
    // as "ja". With force neither the variable nor the locale matters.
    if (!force && lang != "ja" &&
        !(lang.isEmpty() && QLocale::system().language() == QLocale::Japanese))
        return nullptr;
    // Qt keeps only the pointer and takes no ownership, so the object must live on after this
    // function returns. Later calls use the same one.
    static JapaneseTranslator translator;
    // Qt asks the translator installed last first, so one added after this call takes precedence
    // over the table.
    app.installTranslator(&translator);
    return &translator;
}

}  // namespace vireosp
