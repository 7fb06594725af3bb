// Every text the page shows, one table per language. A text may hold {name} places that the
// caller fills. Elements of index.html name their text with data-t (their content),
// data-t-title, data-t-aria-label or data-t-placeholder.
//
// The Vietnamese is the language of Caro players: cờ caro, quân đen and quân trắng, chặn hai
// đầu, ván cờ, nước đi.

export const Texts = {
  en: {
    languageName: 'English',
    pageTitle: 'Tarvin board',
    language: 'Language',
    engineLabel: 'Engine:',
    statusIdle: 'idle',
    statusThinking: 'thinking',
    statusAnalysing: 'analysing',
    readOnly: 'This board is in use in another tab or window. This page follows the game read-only and takes over when that page closes.',
    readOnlyAction: 'This page follows the board read-only; it is driven from another tab or window.',
    connectionLost: 'The connection to the board server is lost; trying again…',
    boardArea: 'Board',
    boardLabel: 'Board: tap or click a free point to play; with the board focused, arrow keys move the cursor and Enter plays',
    scoreTitle: "Score from the side to move's view",
    noScore: 'no score yet',
    black: 'Black',
    white: 'White',
    toMove: '{side} to move',
    toMoveScore: '{side} to move: {score}',
    resultWin: '{side} wins with five in a row.',
    resultDraw: 'Draw: the board is full.',
    resultLooking: 'Looking at move {shown} of {total}.',
    resultToMove: '{side} to move.',
    moves: 'Moves',
    stepFirst: 'First position (Home)',
    stepBack: 'One move back (Left arrow)',
    stepForward: 'One move forward (Right arrow)',
    stepLast: 'Last position (End)',
    rule: 'Caro: exactly five in a row wins; six or more do not, nor a five blocked at both ends.',
    gamePanel: 'Game',
    size: 'Size',
    boardWidth: 'Board width',
    boardHeight: 'Board height',
    newGame: 'New game',
    enginePlays: 'Engine plays',
    sideBlack: 'black',
    sideWhite: 'white',
    sideNone: 'none',
    timePerMove: 'Time per move',
    seconds: '{n} s',
    level: 'Level',
    level1: '1 · Beginner',
    level2: '2 · Casual',
    level3: '3 · Club player',
    level4: '4 · Strong',
    level5: '5 · Expert',
    level6: '6 · Full strength',
    levelNote1: 'Looks a few moves ahead and often picks a lesser move: for learning the game.',
    levelNote2: 'Sees simple threats, but now and then lets an open three through.',
    levelNote3: 'Blocks threes and fours and picks among good moves.',
    levelNote4: 'Reads short chains of threats and seldom strays from its best move.',
    levelNote5: 'Always plays its best move after a short search.',
    levelNote6: 'The engine at full strength for the whole time per move.',
    engineMove: 'Engine move',
    takeBack: 'Take back',
    stop: 'Stop',
    moveNumbers: 'Move numbers',
    confirmTap: 'Confirm each move with a second tap',
    tapAgain: 'Tap {point} again to play there.',
    analysisPanel: 'Analysis',
    analyse: 'Analyse',
    lines: 'Lines',
    bestLines: 'Best lines',
    searchFigures: 'depth {depth}-{selDepth}, {speed}, {seconds} s',
    speedM: '{n}M nodes/s',
    speedK: '{n}k nodes/s',
    speed: '{n} nodes/s',
    winIn: 'win in {n}',
    lossIn: 'loss in {n}',
    graphPanel: 'Score graph',
    graphTitle: 'Score over the game',
    graphNote: '(up: black is better)',
    graphLabel: 'Score graph; click to show that position',
    graphDot: 'after move {ply}: {score} for black (depth {depth})',
    recordPanel: 'Game record',
    loadGame: 'Open game…',
    saveGame: 'Save game',
    savePsq: 'Save as .psq',
    shareLink: 'Share link',
    shareLinkLabel: 'Link to this game',
    linkCopied: 'The link to this game is copied.',
    linkShown: 'The link to this game is below; copy it to share the game.',
    pasteLabel: 'Moves to open, such as h8 i9 j10',
    pastePlaceholder: 'h8 i9 j10',
    rowsFrom: 'Rows counted from',
    rowsTop: 'the top (this board)',
    rowsBottom: 'the bottom',
    openMoves: 'Open moves',
    settingsPanel: 'Settings',
    evaluation: 'Evaluation',
    evaluationStandard: 'standard',
    evaluationLearned: 'learned',
    evaluationNote: 'The learned evaluation is stronger at 100 ms a move, but not yet proven so at a second or more.',
    saved: 'Game saved as a download.',
    loaded: 'Opened {name}.',
    movesOpened: 'Opened a game of {n} moves.',
    tooLarge: 'That file is too large to be a game record.',
    engineNote: 'WebAssembly in this browser, {n} threads',
    engineNoteOne: 'WebAssembly in this browser, 1 thread',
    engineNoteThreadless: 'WebAssembly in this browser, 1 thread, without shared memory',
    // Refusals of what was pasted, opened or linked; each names the first thing wrong.
    badNothing: 'There are no moves to read.',
    badPoint: "Move {n}: '{text}' is not a point such as h8.",
    badOffBoard: 'Move {n}: {point} is off the {width} × {height} board.',
    badTaken: 'Move {n}: {point} is already taken.',
    badAfterFive: 'Move {n}: {point} comes after the game was won.',
    badPsqHeader: "Line 1: '{text}' is not the header of a .psq game (Piskvorky 15x15, ...).",
    badPsqSize: 'Line 1: a {width} × {height} board is not from 5 × 5 to 20 × 20.',
    badPsqLine: "Line {line}: '{text}' is not a move x,y,time.",
    badLinkSize: "The link's board size '{text}' is not from 5x5 to 20x20.",
    badRecord: 'Not a game record: {detail}',
    badRecordGame: "The record's game cannot be played: {detail}",
    // What the board itself answers, in this language; anything else is shown as it comes.
    serverTaken: 'Point {point} is already taken.',
    serverThinking: 'The engine is thinking; wait for its move or press Stop.',
    serverOver: 'The game is over.',
    serverNoTakeBack: 'There is no move to take back.',
    serverInUse: 'Another tab or window drives this board; this one follows it read-only.',
    serverNotDriving: 'This page does not drive the board; it takes it back when it can.',
    serverNoAnswer: 'The board server does not answer.',
    engineRestarted: 'The engine stopped; it is restarted with the current position.',
    engineGaveUp: 'The engine stopped again soon after starting; it is started again at the next request.',
    engineNotStarted: 'The engine could not be started: {detail}',
    engineSaid: 'The engine said: {detail}',
  },
  vi: {
    languageName: 'Tiếng Việt',
    pageTitle: 'Bàn cờ caro Tarvin',
    language: 'Ngôn ngữ',
    engineLabel: 'Máy:',
    statusIdle: 'đang chờ',
    statusThinking: 'đang nghĩ',
    statusAnalysing: 'đang phân tích',
    readOnly: 'Bàn cờ này đang được dùng ở một thẻ hay cửa sổ khác. Trang này chỉ xem ván cờ và sẽ điều khiển khi trang kia đóng lại.',
    readOnlyAction: 'Trang này chỉ xem bàn cờ; bàn cờ đang được điều khiển ở thẻ hay cửa sổ khác.',
    connectionLost: 'Mất kết nối với máy chủ bàn cờ; đang thử lại…',
    boardArea: 'Bàn cờ',
    boardLabel: 'Bàn cờ: chạm hoặc bấm vào một ô trống để đi; khi bàn cờ được chọn, phím mũi tên di chuyển con trỏ và Enter để đi',
    scoreTitle: 'Điểm theo bên đang đến lượt',
    noScore: 'chưa có điểm',
    black: 'Đen',
    white: 'Trắng',
    toMove: '{side} đi',
    toMoveScore: '{side} đi: {score}',
    resultWin: '{side} thắng với năm quân liền.',
    resultDraw: 'Hòa: bàn cờ đã kín.',
    resultLooking: 'Đang xem nước {shown} trên {total}.',
    resultToMove: 'Đến lượt {side}.',
    moves: 'Các nước đi',
    stepFirst: 'Về thế cờ đầu (Home)',
    stepBack: 'Lùi một nước (mũi tên trái)',
    stepForward: 'Tiến một nước (mũi tên phải)',
    stepLast: 'Đến thế cờ cuối (End)',
    rule: 'Cờ caro: đúng năm quân liền thì thắng; sáu quân trở lên không tính, năm quân bị chặn hai đầu cũng không tính.',
    gamePanel: 'Ván cờ',
    size: 'Kích thước',
    boardWidth: 'Chiều ngang bàn cờ',
    boardHeight: 'Chiều dọc bàn cờ',
    newGame: 'Ván mới',
    enginePlays: 'Máy cầm quân',
    sideBlack: 'đen',
    sideWhite: 'trắng',
    sideNone: 'không',
    timePerMove: 'Thời gian mỗi nước',
    seconds: '{n} giây',
    level: 'Cấp độ',
    level1: '1 · Mới tập',
    level2: '2 · Chơi vui',
    level3: '3 · Khá',
    level4: '4 · Giỏi',
    level5: '5 · Cao thủ',
    level6: '6 · Toàn lực',
    levelNote1: 'Chỉ nhìn trước vài nước và hay chọn nước chưa tốt nhất: hợp để tập chơi.',
    levelNote2: 'Thấy các đòn đơn giản, nhưng thỉnh thoảng để lọt đường ba không bị chặn.',
    levelNote3: 'Biết chặn ba, chặn bốn và chọn trong các nước tốt.',
    levelNote4: 'Tính được các chuỗi đòn ngắn và hiếm khi rời nước tốt nhất.',
    levelNote5: 'Luôn đi nước tốt nhất sau một lượt tính ngắn.',
    levelNote6: 'Máy đánh hết sức trong suốt thời gian mỗi nước.',
    engineMove: 'Máy đi',
    takeBack: 'Đi lại',
    stop: 'Dừng',
    moveNumbers: 'Số thứ tự nước',
    confirmTap: 'Chạm hai lần để xác nhận nước đi',
    tapAgain: 'Chạm lại vào {point} để đi ở đó.',
    analysisPanel: 'Phân tích',
    analyse: 'Phân tích',
    lines: 'Số đường',
    bestLines: 'Các đường tốt nhất',
    searchFigures: 'độ sâu {depth}-{selDepth}, {speed}, {seconds} giây',
    speedM: '{n} triệu nút/giây',
    speedK: '{n} nghìn nút/giây',
    speed: '{n} nút/giây',
    winIn: 'thắng sau {n}',
    lossIn: 'thua sau {n}',
    graphPanel: 'Biểu đồ điểm',
    graphTitle: 'Điểm qua ván cờ',
    graphNote: '(lên cao: đen tốt hơn)',
    graphLabel: 'Biểu đồ điểm; bấm để xem thế cờ đó',
    graphDot: 'sau nước {ply}: {score} cho đen (độ sâu {depth})',
    recordPanel: 'Biên bản ván cờ',
    loadGame: 'Mở ván…',
    saveGame: 'Lưu ván',
    savePsq: 'Lưu thành .psq',
    shareLink: 'Chia sẻ liên kết',
    shareLinkLabel: 'Liên kết tới ván này',
    linkCopied: 'Đã chép liên kết tới ván này.',
    linkShown: 'Liên kết tới ván này ở bên dưới; chép nó để gửi ván cờ.',
    pasteLabel: 'Các nước để mở, ví dụ h8 i9 j10',
    pastePlaceholder: 'h8 i9 j10',
    rowsFrom: 'Đếm hàng từ',
    rowsTop: 'trên xuống (như bàn này)',
    rowsBottom: 'dưới lên',
    openMoves: 'Mở các nước',
    settingsPanel: 'Cài đặt',
    evaluation: 'Cách đánh giá',
    evaluationStandard: 'chuẩn',
    evaluationLearned: 'tự học',
    evaluationNote: 'Cách đánh giá tự học mạnh hơn khi mỗi nước chỉ nghĩ 100 ms, nhưng chưa được chứng minh khi nghĩ từ một giây trở lên.',
    saved: 'Đã lưu ván cờ thành tệp tải về.',
    loaded: 'Đã mở {name}.',
    movesOpened: 'Đã mở một ván {n} nước.',
    tooLarge: 'Tệp này quá lớn, không phải biên bản ván cờ.',
    engineNote: 'WebAssembly trong trình duyệt này, {n} luồng',
    engineNoteOne: 'WebAssembly trong trình duyệt này, 1 luồng',
    engineNoteThreadless: 'WebAssembly trong trình duyệt này, 1 luồng, không chia sẻ bộ nhớ',
    badNothing: 'Không có nước đi nào để đọc.',
    badPoint: "Nước {n}: '{text}' không phải một ô như h8.",
    badOffBoard: 'Nước {n}: {point} nằm ngoài bàn cờ {width} × {height}.',
    badTaken: 'Nước {n}: ô {point} đã có quân.',
    badAfterFive: 'Nước {n}: {point} đi sau khi ván cờ đã kết thúc.',
    badPsqHeader: "Dòng 1: '{text}' không phải dòng đầu của ván .psq (Piskvorky 15x15, ...).",
    badPsqSize: 'Dòng 1: bàn cờ {width} × {height} không nằm trong khoảng 5 × 5 đến 20 × 20.',
    badPsqLine: "Dòng {line}: '{text}' không phải một nước x,y,thời gian.",
    badLinkSize: "Kích thước bàn cờ '{text}' trong liên kết không nằm trong khoảng 5x5 đến 20x20.",
    badRecord: 'Không phải biên bản ván cờ: {detail}',
    badRecordGame: 'Không thể đi lại ván cờ trong biên bản: {detail}',
    serverTaken: 'Ô {point} đã có quân.',
    serverThinking: 'Máy đang nghĩ; hãy chờ máy đi hoặc bấm Dừng.',
    serverOver: 'Ván cờ đã kết thúc.',
    serverNoTakeBack: 'Không còn nước nào để đi lại.',
    serverInUse: 'Một thẻ hay cửa sổ khác đang điều khiển bàn cờ này; trang này chỉ xem.',
    serverNotDriving: 'Trang này không điều khiển bàn cờ; nó sẽ điều khiển lại khi có thể.',
    serverNoAnswer: 'Máy chủ bàn cờ không trả lời.',
    engineRestarted: 'Máy đã dừng; máy được khởi động lại với thế cờ hiện tại.',
    engineGaveUp: 'Máy lại dừng ngay sau khi khởi động; máy sẽ được khởi động lại ở yêu cầu tiếp theo.',
    engineNotStarted: 'Không khởi động được máy: {detail}',
    engineSaid: 'Máy báo: {detail}',
  },
};

export const Languages = Object.keys(Texts);

let current = 'en';

// The language of a first visit: Vietnamese for a browser that prefers it, else English.
export function preferredLanguage(kept, browserLanguages) {
  if (kept && Texts[kept]) return kept;
  for (const tag of browserLanguages || []) {
    const base = tag.toLowerCase().split('-')[0];
    if (Texts[base]) return base;
  }
  return 'en';
}

export function setLanguage(language) {
  current = Texts[language] ? language : 'en';
  document.documentElement.lang = current;
}

export function language() {
  return current;
}

// The text for a key in the page's language, with its places filled.
export function t(key, fields = {}) {
  const text = Texts[current][key] ?? Texts.en[key] ?? key;
  return text.replace(/\{(\w+)\}/g, (whole, name) => (name in fields ? String(fields[name]) : whole));
}

// Writes the texts of every element under root that names one.
export function applyTexts(root = document) {
  for (const e of root.querySelectorAll('[data-t]')) e.textContent = t(e.dataset.t);
  for (const e of root.querySelectorAll('[data-t-title]')) e.title = t(e.dataset.tTitle);
  for (const e of root.querySelectorAll('[data-t-aria-label]')) e.setAttribute('aria-label', t(e.dataset.tAriaLabel));
  for (const e of root.querySelectorAll('[data-t-placeholder]')) e.placeholder = t(e.dataset.tPlaceholder);
  document.title = t('pageTitle');
}

// What the board answers (in English, from the server or the game logic) in the page's language.
const BoardAnswers = [
  [/^point (\d+),(\d+) is already taken$/, 'serverTaken', (m, name) => ({ point: name([Number(m[1]), Number(m[2])]) })],
  [/^the engine is thinking/, 'serverThinking'],
  [/^the game is over$/, 'serverOver'],
  [/^there is no move to take back$/, 'serverNoTakeBack'],
  [/^board in use/, 'serverInUse'],
  [/^this page does not drive the board/, 'serverNotDriving'],
  [/^the board server does not answer$/, 'serverNoAnswer'],
  [/^not a game record: (.*)$/, 'badRecord', (m) => ({ detail: m[1] })],
  [/^the record's game is not legal: (.*)$/, 'badRecordGame', (m) => ({ detail: m[1] })],
  [/^The engine .*restarted with the current position\.$/, 'engineRestarted'],
  [/^The engine .*started again at the next request\.$/, 'engineGaveUp'],
  [/^The engine could not be started: (.*)$/, 'engineNotStarted', (m) => ({ detail: m[1] })],
  [/^The engine said: (.*)$/, 'engineSaid', (m) => ({ detail: m[1] })],
];

// English answers stay as they are; in another language the known ones are translated.
export function boardAnswer(text, pointName) {
  if (current === 'en') return text;
  for (const [pattern, key, fields] of BoardAnswers) {
    const m = pattern.exec(text);
    if (m) return t(key, fields ? fields(m, pointName) : {});
  }
  return text;
}
