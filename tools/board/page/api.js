// The board's interface as the tarvin-board server gives it: JSON requests for actions, and the
// event stream that carries the game's state, the engine's search lines and notices. The static
// site has the same interface with the game and the engine in the browser (tools/web/site/api.js).

export class BoardApi {
  constructor() {
    this.token = '';
    this.events = null;
  }

  // Asks to drive the board; true when this page now drives it.
  async claim() {
    const reply = await this.post('claim');
    if (reply.ok) this.token = reply.body.token;
    return reply.ok;
  }

  // Gives the board back when the page goes away; a beacon still gets out during unload.
  releaseOnLeave() {
    window.addEventListener('pagehide', () => {
      if (this.token) navigator.sendBeacon('/api/release', JSON.stringify({ token: this.token }));
    });
  }

  // Runs an action; resolves to {ok, status, body} and never throws.
  async post(action, fields = {}) {
    try {
      const response = await fetch(`/api/${action}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ ...fields, token: this.token }),
      });
      const body = await response.json().catch(() => ({}));
      return { ok: response.ok, status: response.status, body };
    } catch (error) {
      return { ok: false, status: 0, body: { error: 'the board server does not answer' } };
    }
  }

  // The game record as text, for saving.
  async record() {
    const response = await fetch('/api/record');
    if (!response.ok) throw new Error('the server did not give the game record');
    return response.text();
  }

  // (Re)opens the event stream; handlers maps event names to functions of the parsed data.
  listen(handlers, onTrouble) {
    if (this.events) this.events.close();
    const query = this.token ? `?token=${encodeURIComponent(this.token)}` : '';
    this.events = new EventSource(`/api/events${query}`);
    for (const [name, handle] of Object.entries(handlers)) {
      this.events.addEventListener(name, (event) => handle(JSON.parse(event.data)));
    }
    this.events.onerror = () => onTrouble();
  }
}
