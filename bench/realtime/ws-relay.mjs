// A bare WebSocket relay for comparison with ludo-server under ludo-realtime-load: the few
// messages the load tool sends (hello, createRoom, joinRoom, raise, ping), rooms kept in a map,
// each event written to the room's other players. No tokens checked, no limits: the floor of
// what relaying costs in Node with the `ws` package.
//
//   npm install ws   (in a folder outside the repository; NODE_PATH=that/node_modules)
//   node bench/realtime/ws-relay.mjs PORT
import http from 'node:http';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { WebSocketServer } = require('ws');

const port = Number(process.argv[2] || 8720);
const rooms = new Map();  // name -> [socket]

const server = http.createServer((request, response) => {
  response.writeHead(request.url === '/api/v1/health' ? 200 : 404, { 'content-type': 'application/json' });
  response.end('{"status":"ok"}');
});
const wss = new WebSocketServer({ server, path: '/realtime' });

wss.on('connection', (socket) => {
  socket.room = null;
  socket.actor = 0;
  socket.on('message', (data) => {
    let message;
    try {
      message = JSON.parse(data.toString());
    } catch {
      return;
    }
    switch (message.op) {
      case 'hello':
        socket.send('{"op":"welcome"}');
        break;
      case 'createRoom':
      case 'joinRoom': {
        const members = rooms.get(message.name) || [];
        members.push(socket);
        rooms.set(message.name, members);
        socket.room = members;
        socket.actor = members.length;
        socket.send('{"op":"joinedRoom"}');
        break;
      }
      case 'raise': {
        if (!socket.room) return;
        let text = `{"op":"event","code":${message.code},"sender":${socket.actor}`;
        if (message.content !== undefined) text += `,"content":${JSON.stringify(message.content)}`;
        text += '}';
        for (const other of socket.room) {
          if (other !== socket && other.readyState === 1) other.send(text);
        }
        break;
      }
      case 'ping':
        socket.send('{"op":"pong"}');
        break;
      default:
        break;
    }
  });
  socket.on('close', () => {
    if (socket.room) {
      const at = socket.room.indexOf(socket);
      if (at >= 0) socket.room.splice(at, 1);
    }
  });
});

server.listen(port, '127.0.0.1');
