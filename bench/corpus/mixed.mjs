// Mixed-script text: accented Latin, Cyrillic, CJK, Arabic with
// Arabic-Indic digits, Devanagari and emoji, with entities framed in each
// language. Japanese frames glue the entity to kana, where a Unicode word
// boundary and an ASCII one disagree; Arabic and Hindi frames carry phone
// numbers in their own digits, which only Unicode digit classes see.

import { Rng } from './random.mjs';
import { anyEntity, nextEntityGap } from './entities.mjs';

const SENTENCES = {
  fr: ['Le comité a approuvé le budget après une longue réunion à Genève.', 'Nous avons reçu votre demande et la traiterons dès que possible.', 'Les élèves ont présenté leurs projets devant un public enthousiaste.', "L'été dernier, la forêt était d'une beauté à couper le souffle."],
  de: ['Die Übergabe der Schlüssel erfolgt am Montag um neun Uhr.', 'Bitte prüfen Sie die beigefügten Unterlagen sorgfältig.', 'Größere Änderungen müssen vorher schriftlich bestätigt werden.'],
  es: ['La reunión se aplazó hasta el próximo miércoles por la mañana.', 'El señor Núñez pidió una copia del contrato firmado.', '¿Podría enviarnos la factura actualizada antes del viernes?'],
  pl: ['Zażółć gęślą jaźń — to zdanie zawiera wszystkie polskie znaki.', 'Spotkanie odbędzie się w środę w sali numer dwanaście.'],
  ru: ['Совещание перенесли на следующую неделю из-за болезни директора.', 'Пожалуйста, проверьте приложенные документы до пятницы.', 'Мы получили ваше письмо и ответим в ближайшее время.'],
  uk: ['Зустріч відбудеться в четвер о десятій ранку в головному офісі.', 'Дякуємо за ваше звернення, ми розглянемо його найближчим часом.'],
  zh: ['委员会在长时间的讨论之后批准了明年的预算。', '请在星期五之前把更新后的发票发给我们。', '我们已经收到您的申请，会尽快处理。'],
  ja: ['会議は来週の水曜日に延期されました。', '添付の書類をご確認のうえ、ご返信ください。', '東京の天気は午後から雨になる予報です。'],
  ko: ['회의는 다음 주 수요일로 연기되었습니다.', '첨부된 서류를 확인해 주시기 바랍니다.'],
  ar: ['تمت الموافقة على الميزانية في عام ٢٠٢٤ بعد اجتماع طويل.', 'يرجى إرسال الفاتورة المحدثة قبل يوم الجمعة، الرقم المرجعي ٤٥٨٢٣.', 'وصل ١٢ طالبًا إلى القاعة في الساعة ٩:٣٠ صباحًا.'],
  hi: ['बैठक अगले बुधवार तक के लिए स्थगित कर दी गई है।', 'कृपया संलग्न दस्तावेज़ों की जाँच करें, कुल २३ पृष्ठ हैं।'],
};
const EMOJI = ['😀', '🎉', '👍🏽', '👩‍💻', '🇫🇷', '❤️', '🚀', '🙏'];

const FRAMES = {
  fr: (v) => `Contactez-nous : ${v}.`, de: (v) => `Kontakt: ${v}.`, es: (v) => `Escríbanos a ${v}, por favor.`,
  pl: (v) => `Kontakt: ${v}.`, ru: (v) => `Контакт: ${v}.`, uk: (v) => `Контакт: ${v}.`,
  zh: (v) => `联系方式：${v}。`, ja: (v) => `連絡先は${v}です。`, ko: (v) => `연락처: ${v} 입니다.`,
  ar: (v) => `للتواصل: ${v}.`, hi: (v) => `संपर्क: ${v}।`,
};
const LANGUAGES = Object.keys(SENTENCES);

const ARABIC_INDIC = '٠١٢٣٤٥٦٧٨٩';
const DEVANAGARI = '०१२३४५६७८९';
const localDigits = (s, digits) => s.replace(/[0-9]/g, (d) => digits[d]);

function entityFor(rng, language) {
  if (language === 'ar' && rng.chance(0.5)) return localDigits(`${rng.digits(3)}-${rng.digits(3)}-${rng.digits(4)}`, ARABIC_INDIC);
  if (language === 'hi' && rng.chance(0.5)) return localDigits(`${rng.digits(3)}-${rng.digits(3)}-${rng.digits(4)}`, DEVANAGARI);
  return anyEntity(rng, 'Ana Lima').value;
}

export function makeMixed(seed, bytes) {
  const rng = new Rng(seed);
  const parts = [];
  let length = 0;
  let gap = nextEntityGap(rng);
  let sinceEntity = 0;
  let language = rng.pick(LANGUAGES);
  while (length < bytes) {
    if (rng.chance(0.3)) language = rng.pick(LANGUAGES);
    let s = rng.pick(SENTENCES[language]);
    if (rng.chance(0.15)) s += ` ${rng.pick(EMOJI)}`;
    const n = Buffer.byteLength(s);
    sinceEntity += n;
    if (sinceEntity >= gap) {
      s += ` ${FRAMES[language](entityFor(rng, language))}`;
      sinceEntity = 0;
      gap = nextEntityGap(rng);
    }
    const piece = s + (rng.chance(0.15) ? '\n' : ' ');
    parts.push(piece);
    length += Buffer.byteLength(piece);
  }
  return parts.join('');
}
